#pragma once

#include <array>
#include <cstdint>

// The reader's memory, as the image written to it and as read back.
constexpr int kReaderMemorySize = 105;
using T_reader_image = std::array<uint8_t, kReaderMemorySize>;
