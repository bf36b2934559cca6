#include "keyboard/keyboard_capture.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include "keyboard/key_names.h"

namespace {

constexpr uint32_t kKeycodeMark = 0x80000000u;

uint32_t KeyIdentity(const QKeyEvent& event) {
  if (event.nativeScanCode() != 0) return kKeycodeMark | event.nativeScanCode();
  return static_cast<uint32_t>(event.key());
}

// Keys typed into the program's dialogs (file dialogs, message boxes, the About window) answer
// them: a file name or the Enter that closes a prompt is no key of a sequence.
bool IsDialogWindow(const QObject* window) {
  for (const QWidget* widget : QApplication::topLevelWidgets())
    if (widget->windowHandle() == window) return qobject_cast<const QDialog*>(widget) != nullptr;
  return false;
}

// Sees each key event once: where it reaches a window, before the window hands it to the focus
// widget and its parents. A key that triggers a shortcut reaches the window only as a shortcut
// override, so the override counts as the press, and the press that follows it, if any, is
// passed over.
class HookFilter : public QObject {
 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease &&
         type != QEvent::ShortcutOverride) ||
        !receiver->isWindowType())
      return false;
    // A release still counts, so that a key pressed in a dialog and released elsewhere is known
    // to be up.
    if (type != QEvent::KeyRelease && IsDialogWindow(receiver)) return false;
    const auto& key_event = *static_cast<QKeyEvent*>(event);
    const Press press{KeyIdentity(key_event), key_event.timestamp()};
    const bool overridden = type == QEvent::KeyPress && press == last_override_;
    last_override_ = type == QEvent::ShortcutOverride ? press : Press{};
    if (!overridden) KeyboardHookProc(key_event);
    return false;
  }

 private:
  struct Press {
    uint32_t key = 0;
    quint64 timestamp = 0;
    bool operator==(const Press&) const = default;
  };
  Press last_override_;
};

// X11 repeats a held key as a release and a press with the same time. Qt marks such pairs as
// auto-repeat when it sees both at once, not always; no hand releases and presses a key within
// the same millisecond.
bool IsUnmarkedRepeat(const KeyboardHookState& hook, const QKeyEvent& event, uint32_t key) {
  return event.nativeScanCode() != 0 && key == hook.last_key_up &&
         event.timestamp() == hook.last_key_up_time;
}

// A press of the last key pressed counts only after that key was released in between; a key
// held down sends repeated presses.
bool TakesPress(KeyboardHookState& hook, const QKeyEvent& event, uint32_t key) {
  if (event.isAutoRepeat() || IsUnmarkedRepeat(hook, event, key)) return false;
  if (key == hook.last_key_down) {
    if (key != hook.last_key_up) return false;
    hook.last_key_up = 0;
  }
  return true;
}

}  // namespace

KeyboardHookState& KeyboardHook() {
  static KeyboardHookState state;
  return state;
}

void ResetKeyboardHookState() {
  KeyboardHookState& hook = KeyboardHook();
  hook.installed = false;
  hook.busy = false;
  hook.last_key_down = 0;
  hook.last_key_up = 0;
  hook.last_key_up_time = 0;
}

bool InstallKeyboardHook(KeyTextSink append_key_text) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return false;
  RemoveKeyboardHook();
  KeyboardHookState& hook = KeyboardHook();
  hook.append_key_text = std::move(append_key_text);
  hook.handle = std::make_unique<HookFilter>();
  application->installEventFilter(hook.handle.get());
  return true;
}

bool RemoveKeyboardHook() {
  KeyboardHookState& hook = KeyboardHook();
  if (hook.handle == nullptr) return false;
  if (QCoreApplication* application = QCoreApplication::instance())
    application->removeEventFilter(hook.handle.get());
  hook.handle.reset();
  hook.append_key_text = nullptr;
  return true;
}

void KeyboardHookProc(const QKeyEvent& event) {
  KeyboardHookState& hook = KeyboardHook();
  if (hook.busy) return;
  hook.busy = true;
  const uint32_t key = KeyIdentity(event);
  if (event.type() == QEvent::KeyRelease) {
    if (!event.isAutoRepeat()) {
      hook.last_key_up = key;
      hook.last_key_up_time = event.timestamp();
    }
  } else if (TakesPress(hook, event, key)) {
    hook.last_key_down = key;
    if (hook.append_key_text) hook.append_key_text(CapturedKeyText(event));
  }
  hook.busy = false;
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
