/*
 * Treats a set of controls as one key-recording area and shows by a frame and a hint whether it
 * has the focus. The window's focus widget is the only record of that: HasFocus reads it, and
 * Enter, Leave and LeaveBy move it. A focus change redraws the frame, the touch keyboard's signal
 * brings the focus in before it types, RouteOf decides whether a key event is recorded, stopped or
 * handed on, and a mouse press elsewhere in the window lets go.
 */
#include "app/recording_area.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

#include "keyboard/touch_keyboard.h"

namespace {

// Room between the area's controls and its frame.
constexpr int kFrameMargin = 2;
constexpr int kRecordingLineWidth = 2;

}  // namespace

// `parts` must not be empty, and its controls should share one parent, since their geometries are
// joined in the coordinates of the first one's parent.
RecordingArea::RecordingArea(QWidget& window, const QList<QWidget*>& parts, TouchKeyboard& keyboard)
    : window_(&window),
      parts_(parts),
      keyboard_(&keyboard),
      frame_(new QFrame(parts.front()->parentWidget())),
      hint_(new QLabel(parts.front()->parentWidget())) {
  QRect area;
  for (QWidget* part : parts_) {
    part->setFocusPolicy(Qt::StrongFocus);
    area = area.united(part->geometry());
  }
  frame_->setObjectName(QStringLiteral("RecordingFrame"));
  frame_->setFrameShape(QFrame::Box);
  frame_->setFrameShadow(QFrame::Plain);
  frame_->setGeometry(area.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin));
  frame_->lower();

  // The hint stands in the box's title row, at the frame's far end, wide enough for either text.
  hint_->setObjectName(QStringLiteral("lblRecordingHint"));
  hint_->setTextFormat(Qt::PlainText);
  hint_->setAutoFillBackground(true);
  hint_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
  const QFontMetrics metrics = hint_->fontMetrics();
  const int width = std::max(metrics.horizontalAdvance(tr("Recording keys: Ctrl+Tab leaves")),
                             metrics.horizontalAdvance(tr("Click a sequence to record keys"))) +
                    2 * metrics.averageCharWidth();
  // QRect's right() is the last column inside, hence the + 1: a frame from 10 to 309 and a hint
  // 120 wide give 310 - 120 = 190, flush with the frame's end.
  hint_->setGeometry(frame_->geometry().right() + 1 - width, 0, width, metrics.height());

  connect(qApp, &QApplication::focusChanged, this, [this] { ShowWhetherRecording(); });
  connect(&keyboard, &TouchKeyboard::aboutToType, this, [this] { Enter(); });
  qApp->installEventFilter(this);
  ShowWhetherRecording();
}

bool RecordingArea::IsPart(const QWidget* widget) const {
  return widget != nullptr && std::any_of(parts_.begin(), parts_.end(), [widget](QWidget* part) {
           return part == widget || part->isAncestorOf(widget);
         });
}

bool RecordingArea::HasFocus() const { return IsPart(window_->focusWidget()); }

// When a part already has the focus it stays there; otherwise the first checked button is taken,
// or the first part when none is checked.
void RecordingArea::Enter() {
  if (HasFocus()) return;
  QWidget* target = parts_.front();
  for (QWidget* part : parts_) {
    const auto* button = qobject_cast<QAbstractButton*>(part);
    if (button != nullptr && button->isChecked()) {
      target = part;
      break;
    }
  }
  target->setFocus(Qt::OtherFocusReason);
}

void RecordingArea::Leave() {
  if (HasFocus()) window_->setFocus(Qt::OtherFocusReason);
}

bool RecordingArea::IsLeaveChord(const QKeyEvent& event) {
  return event.modifiers().testFlag(Qt::ControlModifier) &&
         (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab);
}

void RecordingArea::LeaveBy(bool forward) {
  QWidget* const start = window_->focusWidget();
  if (start == nullptr) return;
  // The focus chain is a ring, so coming back to the start means that nothing else can take the
  // focus. Parts are skipped, which makes the whole area one stop for leaving.
  for (QWidget* next = start;;) {
    next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    if (next == nullptr || next == start) break;
    if (next->window() == window_ && !IsPart(next) && next->isVisible() && next->isEnabled() &&
        (next->focusPolicy() & Qt::TabFocus) != 0) {
      next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
  Leave();
}

KeyRoute RecordingArea::RouteOf(const QWindow& window, const QKeyEvent& event) {
  // Another window, a popup, a modal dialog or a keyboard grab has the first claim on keys, so
  // they pass through unrecorded.
  if (&window != window_->windowHandle() || !window_->isEnabled() || !HasFocus() ||
      QApplication::activePopupWidget() != nullptr ||
      QApplication::activeModalWidget() != nullptr || QWidget::keyboardGrabber() != nullptr)
    return KeyRoute::kHandOn;
  if (event.key() == kLeaveKey) {
    if (event.type() == QEvent::KeyPress) Leave();
    return KeyRoute::kStop;
  }
  if (IsLeaveChord(event)) {
    // Shift+Tab usually arrives as Backtab, but Shift with a plain Tab counts as backward too.
    const bool backward =
        event.key() == Qt::Key_Backtab || event.modifiers().testFlag(Qt::ShiftModifier);
    if (event.type() == QEvent::KeyPress) LeaveBy(!backward);
    return KeyRoute::kStop;
  }
  return KeyRoute::kRecordOnly;
}

bool RecordingArea::eventFilter(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress || !receiver->isWidgetType() ||
      static_cast<QWidget*>(receiver)->window() != window_)
    return false;
  // A press that no control takes goes on to the controls' parents: what counts is the control
  // under the pointer.
  const QPoint place =
      window_->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
  const QWidget* pressed = window_->childAt(place);
  // A press on the bare window finds no child, and null is no part, so it leaves too. Presses on
  // the touch keyboard must not: its keys are typed into the area.
  if (!IsPart(pressed) && pressed != keyboard_ && !keyboard_->isAncestorOf(pressed)) Leave();
  return false;
}

void RecordingArea::ShowWhetherRecording() {
  const bool recording = HasFocus();
  QPalette palette = frame_->palette();
  palette.setColor(QPalette::WindowText,
                   window_->palette().color(recording ? QPalette::Highlight : QPalette::Mid));
  frame_->setPalette(palette);
  frame_->setLineWidth(recording ? kRecordingLineWidth : 1);
  hint_->setText(recording ? tr("Recording keys: Ctrl+Tab leaves")
                           : tr("Click a sequence to record keys"));
}
