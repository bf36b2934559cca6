#pragma once

#include <QString>
#include <cstdint>

struct xkb_context;
struct xkb_keymap;

// The modifiers of the reader's modifier byte (the HID boot keyboard's left-hand bits).
enum ReaderModifier : uint8_t {
  kReaderCtrl = 0x01,
  kReaderShift = 0x02,
  kReaderAlt = 0x04,
};

// What one key press gives on a keyboard layout: the keysym and the text it types (empty for a
// key that types nothing, or a dead key).
struct KeyResult {
  uint32_t keysym = 0;
  QString text;
  bool dead = false;
  // The keysym's name in the keymap ("Return", "dead_circumflex").
  QString keysym_name;
};

// One xkb layout of the receiving computer, compiled by libxkbcommon from its names. The name is
// a layout ("il") or a layout with its variant in parentheses ("de(nodeadkeys)").
class TypingLayout {
 public:
  explicit TypingLayout(const QString& name);
  ~TypingLayout();
  TypingLayout(const TypingLayout&) = delete;
  TypingLayout& operator=(const TypingLayout&) = delete;

  bool IsValid() const { return keymap_ != nullptr; }
  const QString& Name() const { return name_; }
  // The key with the given HID usage pressed while the modifiers of `modifiers` are held.
  KeyResult Press(uint8_t usage, uint8_t modifiers) const;

 private:
  QString name_;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
};
