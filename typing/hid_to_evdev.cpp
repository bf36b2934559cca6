#include "typing/hid_to_evdev.h"

#include <array>

namespace {

constexpr uint8_t kFirstUsage = 0x04;
// Usages 0x04 (a) to 0x52 (Up arrow), in order; the kernel's hid_keyboard table.
constexpr std::array<uint8_t, 0x52 - kFirstUsage + 1> kEvdevCodes = {
    30, 48, 46,  32,  18,  33,  34,  35,  23,  36,  37,  38,  50, 49, 24, 25,      // a .. p
    16, 19, 31,  20,  22,  47,  17,  45,  21,  44,                                 // q .. z
    2,  3,  4,   5,   6,   7,   8,   9,   10,  11,                                 // 1 .. 0
    28, 1,  14,  15,  57,  12,  13,  26,  27,  43,  43,  39,  40, 41, 51, 52, 53,  // Enter .. /
    58, 59, 60,  61,  62,  63,  64,  65,  66,  67,  68,  87,  88,    // Caps, F1 .. F12
    99, 70, 119, 110, 102, 104, 111, 107, 109, 106, 105, 108, 103};  // SysRq .. Up

// KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT and their right-hand keys.
constexpr uint32_t kLeftCtrl = 29, kLeftShift = 42, kLeftAlt = 56;
constexpr uint32_t kRightCtrl = 97, kRightShift = 54, kRightAlt = 100;
constexpr uint8_t kCtrlUsage = 0xE0, kShiftUsage = 0xE1, kAltUsage = 0xE2;

}  // namespace

uint32_t EvdevCodeOfUsage(uint8_t usage) {
  if (usage < kFirstUsage || usage - kFirstUsage >= static_cast<int>(kEvdevCodes.size())) return 0;
  return kEvdevCodes[usage - kFirstUsage];
}

uint8_t UsageOfEvdevCode(uint32_t code) {
  if (code == kLeftCtrl || code == kRightCtrl) return kCtrlUsage;
  if (code == kLeftShift || code == kRightShift) return kShiftUsage;
  if (code == kLeftAlt || code == kRightAlt) return kAltUsage;
  for (int i = 0; i < static_cast<int>(kEvdevCodes.size()); ++i)
    if (kEvdevCodes[i] == code) return static_cast<uint8_t>(kFirstUsage + i);
  return 0;
}
