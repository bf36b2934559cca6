#pragma once

#include <array>
#include <cstdint>

#include "device/device_identity.h"

// The reader's memory, as the image written to it and as read back.
constexpr int kReaderMemorySize = 105;
using T_reader_image = std::array<uint8_t, kReaderMemorySize>;

// The frames the program and the reader exchange, as feature reports of report ID 0.
//
// The program sends [report ID, letter, address, data, check], the check byte being the three
// bytes before it XORed. The reader's report shows that frame while it works on it; its answer
// then replaces it: [report ID, status letter, second letter or address, data, a byte that
// differs from the frame's check byte]. The program polls the report until byte 4 differs.

inline constexpr int kReaderReportLength = kReaderFeatureReportLength;
inline constexpr uint8_t kReaderReportId = 0x00;

// [report ID, letter, address, data, check] going out; the answer coming back.
using ReaderReport = std::array<uint8_t, kReaderReportLength>;

// Letters of the program's frames.
inline constexpr uint8_t kWriteCommand = 0x57;  // "W"
inline constexpr uint8_t kReadCommand = 0x52;   // "R"
// The closing command is a write of 0 to this address.
inline constexpr uint8_t kClosingAddress = 0xFF;

// Status letters of the reader's answers.
inline constexpr uint8_t kAnswerDone = 0x2B;          // "+": carried out
inline constexpr uint8_t kAnswerBadAddress = 0x41;    // "A": a command it cannot carry out
inline constexpr uint8_t kAnswerVerifyFailed = 0x56;  // "V": the byte read back differs
// "EC": the frame's check byte was wrong.
inline constexpr uint8_t kAnswerCrcFirst = 0x45;   // "E"
inline constexpr uint8_t kAnswerCrcSecond = 0x43;  // "C"

constexpr uint8_t FrameCheck(uint8_t letter, uint8_t address, uint8_t data) {
  return static_cast<uint8_t>(letter ^ address ^ data);
}
