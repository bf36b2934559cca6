#include "testkeys/tstkeys.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "keyboard/key_names.h"
#include "ui_tstkeys.h"

namespace {

constexpr int kMemoMaxLength = 10000;
constexpr int kMemoMaxLines = 20;
constexpr int kSmallestFontPixels = 6;
constexpr char16_t kCarriageReturn = 13;
constexpr char16_t kFirstPrintable = 32;

// Lines as the memo shows them, wrapped lines included; a last line that is empty is not counted.
int DisplayedLineCount(const QPlainTextEdit& memo) {
  QTextDocument* document = memo.document();
  int lines = 0;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    const bool last = !block.next().isValid();
    if (last && block.length() <= 1) break;
    document->documentLayout()->blockBoundingRect(block);  // lays the block out
    lines += std::max(1, block.layout()->lineCount());
  }
  return lines;
}

// The memo's font is made small enough that all the lines it keeps show at once.
void FitLinesInMemo(QPlainTextEdit& memo) {
  const int available = memo.contentsRect().height() -
                        2 * static_cast<int>(std::ceil(memo.document()->documentMargin()));
  QFont font = memo.font();
  for (int pixels = QFontInfo(font).pixelSize(); pixels > kSmallestFontPixels; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).lineSpacing() * kMemoMaxLines <= available) break;
  }
  memo.setFont(font);
}

bool IsPrintableText(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar character : text)
    if (character.unicode() < kFirstPrintable || !character.isPrint()) return false;
  return true;
}

// Enter starts a new line; characters show as typed; other keys by name.
QString TypedKeyText(const QKeyEvent& event) {
  QString text = event.text();
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter ||
      text == QString(QChar(kCarriageReturn)))
    return QStringLiteral("<Enter>\n");
  if (IsPrintableText(text)) return text;
  const QString name = PressedKeyName(event);
  return name.isEmpty() ? QString() : QStringLiteral("<%1>").arg(name);
}

}  // namespace

TformTestKeys::TformTestKeys(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::TformTestKeys>()) {
  ui_->setupUi(this);
  FitLinesInMemo(*ui_->Memo1);
  move(screen()->availableGeometry().center() - rect().center());
  connect(ui_->btnClr, &QPushButton::clicked, this, &TformTestKeys::btnClrClick);
  connect(ui_->Memo1, &QPlainTextEdit::textChanged, this, &TformTestKeys::Memo1Change);
  ui_->btnExit->installEventFilter(this);
}

TformTestKeys::~TformTestKeys() = default;

QPlainTextEdit* TformTestKeys::Memo1() const { return ui_->Memo1; }

QPushButton* TformTestKeys::btnExit() const { return ui_->btnExit; }

QPushButton* TformTestKeys::btnClr() const { return ui_->btnClr; }

void TformTestKeys::AppendToMemo(const QString& text) {
  ui_->Memo1->setPlainText((ui_->Memo1->toPlainText() + text).left(kMemoMaxLength));
  ui_->Memo1->moveCursor(QTextCursor::End);
  // All the memo keeps fits: it shows from its first line, also while the cursor stands on the
  // empty line after a last Enter.
  ui_->Memo1->verticalScrollBar()->setValue(0);
}

void TformTestKeys::btnClrClick() { ui_->Memo1->clear(); }

void TformTestKeys::btnExitMouseDown() { hide(); }

void TformTestKeys::Memo1Change() {
  if (DisplayedLineCount(*ui_->Memo1) > kMemoMaxLines) ui_->Memo1->clear();
}

void TformTestKeys::showEvent(QShowEvent* event) {
  // The window's own key handling sits on its native window, which exists once it is shown.
  if (windowHandle() != nullptr) windowHandle()->installEventFilter(this);
  QWidget::showEvent(event);
}

bool TformTestKeys::eventFilter(QObject* watched, QEvent* event) {
  // Close acts on a press of any mouse button, before the button is released.
  if (watched == ui_->btnExit && event->type() == QEvent::MouseButtonPress) {
    btnExitMouseDown();
    return true;
  }
  if (watched == windowHandle() && event->type() == QEvent::KeyPress)
    TestKeysKeyPress(*static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

void TformTestKeys::TestKeysKeyPress(const QKeyEvent& event) {
  // A key the capture took is in the memo already: each key shows once. A held key shows once.
  if (keys_from_capture_ || event.isAutoRepeat()) return;
  AppendToMemo(TypedKeyText(event));
}
