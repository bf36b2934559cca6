#pragma once

#include <cstdint>

// The Linux input event code of a key given by its usage ID on the USB HID keyboard page, as the
// kernel's HID driver maps it; 0 for a usage the reader's keys do not use.
uint32_t EvdevCodeOfUsage(uint8_t usage);
