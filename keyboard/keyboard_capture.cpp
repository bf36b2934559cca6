#include "keyboard/keyboard_capture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include "keyboard/key_names.h"

namespace {

constexpr uint32_t kKeycodeMark = 0x80000000u;

uint32_t KeyIdentity(const QKeyEvent& event) {
  if (event.nativeScanCode() != 0) return kKeycodeMark | event.nativeScanCode();
  return static_cast<uint32_t>(event.key());
}

}  // namespace

KeyboardCapture::KeyboardCapture(KeyRouter route, KeyTextSink append_key_text)
    : route_(std::move(route)), append_key_text_(std::move(append_key_text)) {
  if (QCoreApplication* application = QCoreApplication::instance())
    application->installEventFilter(this);
}

KeyboardCapture::~KeyboardCapture() {
  if (QCoreApplication* application = QCoreApplication::instance())
    application->removeEventFilter(this);
}

// Sees each key event once: where it reaches a window, before the window hands it to the focus
// widget and its parents. A key that may trigger a shortcut reaches the window first as a
// shortcut override, which counts as the press; the press that follows it is passed over.
// Stopping the override keeps the shortcut from firing.
bool KeyboardCapture::eventFilter(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::KeyPress && type != QEvent::KeyRelease &&
       type != QEvent::ShortcutOverride) ||
      !receiver->isWindowType() || busy_)
    return false;
  busy_ = true;
  const auto& key_event = *static_cast<QKeyEvent*>(event);
  const KeyRoute route = route_(*static_cast<QWindow*>(receiver), key_event);
  if (type == QEvent::KeyRelease) {
    // A release counts wherever it goes, so that a key pressed in a dialog and released
    // elsewhere is known to be up.
    NoteRelease(key_event);
  } else if (route == KeyRoute::kRecordOnly || route == KeyRoute::kRecordAndHandOn) {
    const Press press{KeyIdentity(key_event), key_event.timestamp()};
    const bool overridden = type == QEvent::KeyPress && press == last_override_;
    last_override_ = type == QEvent::ShortcutOverride ? press : Press{};
    if (!overridden) Record(key_event);
  }
  busy_ = false;
  if (route == KeyRoute::kHandOn || route == KeyRoute::kRecordAndHandOn) return false;
  event->accept();
  return true;
}

// X11 repeats a held key as a release and a press with the same time. Qt marks such pairs as
// auto-repeat when it sees both at once, not always; no hand releases and presses a key within
// the same millisecond. A press of the last key pressed counts only after that key was released
// in between.
bool KeyboardCapture::IsRepeat(const QKeyEvent& event, uint32_t key) const {
  if (event.isAutoRepeat()) return true;
  if (event.nativeScanCode() != 0 && key == last_key_up_ && event.timestamp() == last_key_up_time_)
    return true;
  return key == last_key_down_ && key != last_key_up_;
}

void KeyboardCapture::Record(const QKeyEvent& event) {
  const uint32_t key = KeyIdentity(event);
  if (IsRepeat(event, key)) return;
  if (key == last_key_down_) last_key_up_ = 0;
  last_key_down_ = key;
  if (append_key_text_) append_key_text_(CapturedKeyText(event));
}

void KeyboardCapture::NoteRelease(const QKeyEvent& event) {
  if (event.isAutoRepeat()) return;
  last_key_up_ = KeyIdentity(event);
  last_key_up_time_ = event.timestamp();
}

QString CapturedKeyText(const QKeyEvent& event) {
  QString name = PressedKeyName(event);
  if (name.isEmpty()) return {};
  // A key that types a letter or digit on a US keyboard stands as itself, unless Ctrl is held
  // (it then types a control character); every other key, Shift with a digit key included, by
  // its name.
  const QString us_text = UsKeyText(event);
  if (us_text.size() == 1 && us_text.at(0).isLetterOrNumber() &&
      !event.modifiers().testFlag(Qt::ControlModifier))
    return name;
  return QStringLiteral("<%1>").arg(name);
}
