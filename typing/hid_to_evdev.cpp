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

}  // namespace

uint32_t EvdevCodeOfUsage(uint8_t usage) {
  if (usage < kFirstUsage || usage - kFirstUsage >= static_cast<int>(kEvdevCodes.size())) return 0;
  return kEvdevCodes[usage - kFirstUsage];
}
