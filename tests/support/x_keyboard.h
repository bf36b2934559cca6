#pragma once

#include <xkbcommon/xkbcommon.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>
#include <initializer_list>
#include <vector>

// A keyboard with a given layout, whose keys reach a window as a real X server delivers them:
// each event carries the keycode of the key's place (the evdev code plus 8), and the keysym, text
// and modifiers that the layout gives it with the keys held down before it.
class XKeyboard {
 public:
  explicit XKeyboard(const char* layout) {
    context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
    if (context_ != nullptr)
      keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap_ != nullptr) state_ = xkb_state_new(keymap_);
  }
  ~XKeyboard() {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
  }
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;

  bool IsValid() const { return state_ != nullptr; }

  // Presses the keys in order (the first ones held), then releases them in reverse order.
  void Type(QWindow* window, std::initializer_list<uint32_t> evdev_codes) {
    const std::vector<uint32_t> keys(evdev_codes);
    for (const uint32_t key : keys) Send(window, QEvent::KeyPress, key);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
      Send(window, QEvent::KeyRelease, *key);
  }

 private:
  static constexpr uint32_t kEvdevOffset = 8;

  Qt::KeyboardModifiers Modifiers() const {
    Qt::KeyboardModifiers modifiers;
    const auto active = [this](const char* name) {
      return xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    if (active(XKB_MOD_NAME_SHIFT)) modifiers |= Qt::ShiftModifier;
    if (active(XKB_MOD_NAME_CTRL)) modifiers |= Qt::ControlModifier;
    if (active(XKB_MOD_NAME_ALT)) modifiers |= Qt::AltModifier;
    return modifiers;
  }

  // Qt's key code: the upper-case character for keys that type one, else the named key.
  static int QtKey(xkb_keysym_t keysym, const QString& text) {
    switch (keysym) {
      case XKB_KEY_Return:
        return Qt::Key_Return;
      case XKB_KEY_KP_Enter:
        return Qt::Key_Enter;
      case XKB_KEY_Escape:
        return Qt::Key_Escape;
      case XKB_KEY_Tab:
        return Qt::Key_Tab;
      case XKB_KEY_BackSpace:
        return Qt::Key_Backspace;
      case XKB_KEY_Shift_L:
      case XKB_KEY_Shift_R:
        return Qt::Key_Shift;
      case XKB_KEY_Control_L:
      case XKB_KEY_Control_R:
        return Qt::Key_Control;
      case XKB_KEY_Alt_L:
      case XKB_KEY_Alt_R:
        return Qt::Key_Alt;
      case XKB_KEY_ISO_Level3_Shift:
        return Qt::Key_AltGr;
      case XKB_KEY_dead_circumflex:
        return Qt::Key_Dead_Circumflex;
      case XKB_KEY_dead_acute:
        return Qt::Key_Dead_Acute;
      case XKB_KEY_dead_grave:
        return Qt::Key_Dead_Grave;
      default:
        break;
    }
    if (text.size() == 1 && text.at(0).unicode() >= u' ') return text.at(0).toUpper().unicode();
    return Qt::Key_unknown;
  }

  void Send(QWindow* window, QEvent::Type type, uint32_t evdev) {
    const uint32_t keycode = evdev + kEvdevOffset;
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state_, keycode);
    char utf8[16] = {};
    if (type == QEvent::KeyPress) xkb_state_key_get_utf8(state_, keycode, utf8, sizeof utf8);
    const QString text = QString::fromUtf8(utf8);
    QKeyEvent event(type, QtKey(keysym, text), Modifiers(), keycode, keysym, 0, text);
    event.setTimestamp(++time_);
    xkb_state_update_key(state_, keycode, type == QEvent::KeyPress ? XKB_KEY_DOWN : XKB_KEY_UP);
    QCoreApplication::sendEvent(window, &event);
  }

  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  static inline quint64 time_ = 0;
};
