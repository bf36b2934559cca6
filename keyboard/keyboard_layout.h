#pragma once

#include <QString>
#include <cstdint>

struct xkb_context;
struct xkb_keymap;

// A keyboard layout compiled by libxkbcommon, asked what its keys carry. Keys are X keycodes
// (the evdev code plus 8), as real X and Wayland input reports them.
class KeyboardLayout {
 public:
  // `layout` names one layout ("us", "de", "il").
  explicit KeyboardLayout(const QString& layout);
  ~KeyboardLayout();
  KeyboardLayout(const KeyboardLayout&) = delete;
  KeyboardLayout& operator=(const KeyboardLayout&) = delete;

  bool IsValid() const { return keymap_ != nullptr; }
  // The keysym at a shift level of the key (0 plain, 1 with Shift), in the first group; 0 when
  // the key has none there.
  uint32_t Keysym(uint32_t keycode, uint32_t level) const;
  // The text that keysym types; empty when it types none.
  static QString TextOf(uint32_t keysym);
  // The keycode of the first key that carries `keysym` plain or with Shift; 0 when none does.
  // Main keys come before the extra key of 105-key boards, so "<" is found on the comma key.
  uint32_t KeycodeCarrying(uint32_t keysym) const;
  // The keymap's own name of the key's place ("LSGT", "RALT"); empty for an unknown keycode.
  QString PlaceName(uint32_t keycode) const;

 private:
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
};

// The US layout: keys are named by what they are called on it, whatever layout the user has set,
// because the reader sends key positions, not characters.
const KeyboardLayout& UsKeyboardLayout();
