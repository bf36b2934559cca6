#pragma once

#include <cstdint>

// Where the setup stands in the reader's 105 bytes: the header, then the preamble's and the
// postamble's areas, each ending at its first 0xFF.
inline constexpr int kSignatureIndex = 1;
inline constexpr uint8_t kSignature = 0x5A;
inline constexpr int kTrackMaskIndex = 2;
inline constexpr int kFixedSetupIndex = 3;
inline constexpr int kChecksumIndex = 4;
inline constexpr int kMinCharsIndex = 5;
inline constexpr int kMaxCharsIndex = 6;
inline constexpr int kFromPosIndex = 7;
inline constexpr int kCharsToSendIndex = 8;
inline constexpr int kPreambleArea = 9;
inline constexpr int kPostambleArea = 57;
inline constexpr int kSequenceAreaLength = 48;
