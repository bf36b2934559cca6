#pragma once

#include <cstdint>

// The Linux input event code of a key given by its usage ID on the USB HID keyboard page, as the
// kernel's HID driver maps it; 0 for a usage the reader's keys do not use.
uint32_t EvdevCodeOfUsage(uint8_t usage);
// The usage of a key given by its Linux input event code: the inverse of EvdevCodeOfUsage, and
// the modifier keys (left and right alike give the left-hand usage, as the reader's modifier
// bits name them); 0 for any other code.
uint8_t UsageOfEvdevCode(uint32_t code);
