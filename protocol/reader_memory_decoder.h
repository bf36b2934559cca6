#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "protocol/reader_frame.h"
#include "setup/records.h"

// The fixed setups a run can write: byte 3 of the image is 0 for the custom setup, else 1 to 11.
inline constexpr uint8_t kLastFixedSetupNumber = 11;

// What a reader's memory holds, read back into a setup.
struct DecodedReaderMemory {
  // The default setup with the memory's header fields, and the Track 2 preamble and postamble
  // texts in slots 1 and 4.
  T_setup_data setup{};
  // Byte 3: 0 for the custom setup, 1 to 11 for a fixed setup (any byte as read).
  uint8_t fixed_setup_number = 0;
  QString preamble;
  QString postamble;
  // Whether building the image of setup, fixed_setup_number, preamble and postamble gives the
  // memory byte for byte. When it does not, the setup holds what could be read and problems
  // tell what was left out or differs, each naming its memory address.
  bool exact = true;
  QStringList problems;
  // The problems as one text; empty when exact.
  QString Reason() const { return problems.join(QStringLiteral("; ")); }
};

// Never fails: any 105 bytes decode, as far as a setup can hold them.
DecodedReaderMemory DecodeReaderMemory(const T_reader_image& memory);
