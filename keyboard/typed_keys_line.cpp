#include "keyboard/typed_keys_line.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextOption>

#include "core/message_text.h"

namespace {

constexpr int kCellPadding = 2;
constexpr int kCellGap = 1;
constexpr int kDarkBelow = 128;

}  // namespace

TypedKeysLine::TypedKeysLine(QWidget* parent) : QWidget(parent) {
  // The cells go left to right as the keys are typed, also in a right-to-left window.
  setLayoutDirection(Qt::LeftToRight);
}

void TypedKeysLine::SetKeys(const QList<TypedKey>& keys) {
  keys_ = keys;
  QString described;
  QStringList differing;
  for (const TypedKey& key : keys_) {
    described += key.shown;
    if (key.differs) differing << key.us_shown + QStringLiteral(" → ") + key.shown;
  }
  setAccessibleDescription(described);
  // Forced left to right, so that Hebrew letters read in the order they are typed.
  QString tip = described.isEmpty() ? QString() : QChar(0x202D) + described + QChar(0x202C);
  if (!differing.isEmpty())
    tip += u'\n' + tr("Typed differently than on a US keyboard: %1")
                       .arg(IsolatedText(differing.join(QStringLiteral(", "))));
  setToolTip(tip);
  updateGeometry();
  update();
}

QList<QRect> TypedKeysLine::Cells() const {
  QList<QRect> cells;
  const QFontMetrics metrics = fontMetrics();
  int x = 0;
  for (const TypedKey& key : keys_) {
    const int width = metrics.horizontalAdvance(key.shown) + 2 * kCellPadding;
    cells << QRect(x, 0, width, height());
    x += width + kCellGap;
  }
  return cells;
}

QColor TypedKeysLine::MarkColour() const {
  return palette().color(QPalette::Window).lightness() < kDarkBelow ? QColor(0x7a, 0x5c, 0x00)
                                                                    : QColor(0xff, 0xe0, 0x8a);
}

QSize TypedKeysLine::sizeHint() const {
  const QList<QRect> cells = Cells();
  const int width = cells.isEmpty() ? 0 : cells.last().right() + 1;
  return {width, fontMetrics().height() + 2};
}

void TypedKeysLine::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setLayoutDirection(Qt::LeftToRight);
  QTextOption option(Qt::AlignCenter);
  option.setTextDirection(Qt::LeftToRight);
  painter.setPen(palette().color(QPalette::WindowText));
  const QList<QRect> cells = Cells();
  // Keys past the right edge are told by an ellipsis; the tooltip and the accessible description
  // hold them all.
  const bool all_fit = cells.isEmpty() || cells.last().right() < width();
  const QString more(QChar(0x2026));
  const int room = width() - fontMetrics().horizontalAdvance(more) - 2 * kCellPadding;
  for (qsizetype i = 0; i < keys_.size(); ++i) {
    if (!all_fit && cells[i].right() > room) {
      painter.drawText(QRect(cells[i].left(), 0, width() - cells[i].left(), height()), more,
                       option);
      break;
    }
    if (keys_[i].differs) painter.fillRect(cells[i], MarkColour());
    painter.drawText(cells[i], keys_[i].shown, option);
  }
}
