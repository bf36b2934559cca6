#pragma once

#include <QString>
#include <cstdint>

struct xkb_context;
struct xkb_keymap;

// A keyboard layout compiled by libxkbcommon, asked what its keys carry. Keys are X keycodes
// (the evdev code plus 8), as real X and Wayland input reports them.
class KeyboardLayout {
 public:
  // `layout` names one or more layouts ("us", "de", "us,il"); `variant` likewise.
  explicit KeyboardLayout(const QString& layout, const QString& variant = {});
  ~KeyboardLayout();
  KeyboardLayout(const KeyboardLayout&) = delete;
  KeyboardLayout& operator=(const KeyboardLayout&) = delete;

  bool IsValid() const { return keymap_ != nullptr; }
  // The text the key types without Shift, in the group whose key types `typed_keysym` at some
  // level (the first group when no group does, or when `typed_keysym` is 0); empty when none.
  QString UnshiftedText(uint32_t keycode, uint32_t typed_keysym = 0) const;
  // The text that the key typing `character` (with or without Shift) types without Shift, in
  // the first group; empty when no key types it.
  QString UnshiftedTextOfKeyTyping(char32_t character) const;

 private:
  bool GroupTypes(uint32_t keycode, uint32_t group, uint32_t keysym) const;
  QString TextAt(uint32_t keycode, uint32_t group, uint32_t level) const;

  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
};

struct LayoutNames {
  QString layout;
  QString variant;
};
// The layout of the session: XKB_DEFAULT_LAYOUT and XKB_DEFAULT_VARIANT when set, else the
// system's keyboard configuration (/etc/default/keyboard), else "us".
LayoutNames SessionLayoutNames();
const KeyboardLayout& SessionKeyboardLayout();
// The US layout, for keys that carry no keycode (keys sent by the program itself).
const KeyboardLayout& UsKeyboardLayout();
