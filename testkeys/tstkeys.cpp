#include "testkeys/tstkeys.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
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
#include "typing/typing_layout.h"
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
  swipe_pause_.setSingleShot(true);
  swipe_pause_.setInterval(kSwipePauseMs);
  connect(&swipe_pause_, &QTimer::timeout, this, &TformTestKeys::SwipePauseEnded);
  connect(ui_->cbCheckSwipe, &QCheckBox::toggled, this, [this] {
    swipe_keys_.Clear();
    swipe_pause_.stop();
    ui_->lblSwipeCheck->clear();
  });
}

TformTestKeys::~TformTestKeys() = default;

QPlainTextEdit* TformTestKeys::Memo1() const { return ui_->Memo1; }

QPushButton* TformTestKeys::btnExit() const { return ui_->btnExit; }

QPushButton* TformTestKeys::btnClr() const { return ui_->btnClr; }

QCheckBox* TformTestKeys::cbCheckSwipe() const { return ui_->cbCheckSwipe; }

QLabel* TformTestKeys::lblSwipeCheck() const { return ui_->lblSwipeCheck; }

void TformTestKeys::SetSwipeCheckSources(ExpectationSource expectation, LayoutSource layout) {
  expectation_ = std::move(expectation);
  layout_ = std::move(layout);
}

void TformTestKeys::NoteSwipeKey(const QKeyEvent& event, bool pressed) {
  if (!ui_->cbCheckSwipe->isChecked() || !expectation_ || event.isAutoRepeat()) return;
  const QString name = PressedKeyName(event);
  if (name.isEmpty()) return;
  if (!pressed) {
    swipe_keys_.Release(name);
    return;
  }
  swipe_keys_.Press(name);
  swipe_pause_.start();
  if (SwipeComplete(expectation_(), swipe_keys_.Keys())) SwipePauseEnded();
}

void TformTestKeys::SwipePauseEnded() {
  swipe_pause_.stop();
  if (swipe_keys_.Keys().isEmpty() || !expectation_) return;
  CheckSwipeSoFar();
  swipe_keys_.Clear();
}

void TformTestKeys::CheckSwipeSoFar() {
  const TypingLayout us(QStringLiteral("us"));
  const TypingLayout layout(layout_ ? layout_() : QStringLiteral("us"));
  const SwipeCheck check =
      CheckSwipe(expectation_(), swipe_keys_.Keys(), layout.IsValid() ? layout : us, us);
  ui_->lblSwipeCheck->setText(SwipeCheckLine(check));
}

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
  if (watched == windowHandle() && event->type() == QEvent::KeyPress) {
    NoteSwipeKey(*static_cast<QKeyEvent*>(event), true);
    TestKeysKeyPress(*static_cast<QKeyEvent*>(event));
  }
  if (watched == windowHandle() && event->type() == QEvent::KeyRelease)
    NoteSwipeKey(*static_cast<QKeyEvent*>(event), false);
  return QWidget::eventFilter(watched, event);
}

void TformTestKeys::TestKeysKeyPress(const QKeyEvent& event) {
  // A key the capture took is in the memo already: each key shows once. A held key shows once.
  if (keys_from_capture_ || event.isAutoRepeat()) return;
  AppendToMemo(TypedKeyText(event));
}
