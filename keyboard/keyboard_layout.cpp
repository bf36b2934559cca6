/*
 * Compiles one named layout into an xkb keymap on construction and answers every lookup from it.
 * If a step fails, keymap_ stays null, IsValid() is false, and the lookups give 0 or empty text.
 * KeycodeCarrying searches by calling Keysym key by key, while TextOf needs no keymap.
 */
#include "keyboard/keyboard_layout.h"

#include <xkbcommon/xkbcommon.h>

#include <QByteArray>

namespace {

constexpr uint32_t kShiftLevel = 1;
constexpr int kUtf8BufferSize = 16;

}  // namespace

KeyboardLayout::KeyboardLayout(const QString& layout) {
  // Names are given in full, so that no XKB_DEFAULT_* variable can change a layout asked for.
  context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  if (context_ == nullptr) return;
  const QByteArray layout_name = layout.toUtf8();
  const xkb_rule_names names{"evdev", "pc105", layout_name.constData(), "", ""};
  keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

// Both calls accept null, so an object whose construction stopped early needs no checks.
KeyboardLayout::~KeyboardLayout() {
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

uint32_t KeyboardLayout::Keysym(uint32_t keycode, uint32_t level) const {
  if (!IsValid() || !xkb_keycode_is_legal_x11(keycode)) return XKB_KEY_NoSymbol;
  const xkb_keysym_t* syms = nullptr;
  // A level may hold no keysym or several; neither case has one answer to give.
  if (xkb_keymap_key_get_syms_by_level(keymap_, keycode, 0, level, &syms) != 1)
    return XKB_KEY_NoSymbol;
  return syms[0];
}

QString KeyboardLayout::TextOf(uint32_t keysym) {
  char text[kUtf8BufferSize] = {};
  if (keysym == XKB_KEY_NoSymbol || xkb_keysym_to_utf8(keysym, text, sizeof text) <= 0) return {};
  return QString::fromUtf8(text);
}

uint32_t KeyboardLayout::KeycodeCarrying(uint32_t keysym) const {
  if (!IsValid() || keysym == XKB_KEY_NoSymbol) return 0;
  // Ascending order settles duplicates: on the US layout "<" is found at 59, with Shift, before
  // 94, which carries it plain.
  for (uint32_t keycode = xkb_keymap_min_keycode(keymap_);
       keycode <= xkb_keymap_max_keycode(keymap_); ++keycode) {
    for (uint32_t level = 0; level <= kShiftLevel; ++level)
      if (Keysym(keycode, level) == keysym) return keycode;
  }
  return 0;
}

QString KeyboardLayout::PlaceName(uint32_t keycode) const {
  if (!IsValid() || !xkb_keycode_is_legal_x11(keycode)) return {};
  const char* name = xkb_keymap_key_get_name(keymap_, keycode);
  return name == nullptr ? QString() : QString::fromLatin1(name);
}

const KeyboardLayout& UsKeyboardLayout() {
  static const KeyboardLayout layout(QStringLiteral("us"));
  return layout;
}
