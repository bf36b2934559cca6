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
  setToolTip(differing.isEmpty()
                 ? QString()
                 : tr("Typed differently than on a US keyboard: %1")
                       .arg(IsolatedText(differing.join(QStringLiteral(", ")))));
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
  const QList<QRect> cells = Cells();
  for (qsizetype i = 0; i < keys_.size(); ++i) {
    if (keys_[i].differs) painter.fillRect(cells[i], MarkColour());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(cells[i], keys_[i].shown, option);
  }
}
