#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "keys/sequence_encoder.h"
#include "protocol/reader_frame.h"
#include "setup/records.h"

// The Track 2 sequence slots, the only ones the reader gets.
inline constexpr uint8_t kTrack2PreambleSlot = 1;
inline constexpr uint8_t kTrack2PostambleSlot = 4;

// Sets the image's default header bytes and fills both sequence areas with 0xFF; bytes 0 and 3 are
// left as they are.
void ClearReaderImage(T_reader_image& reader_image);
// Clears the read-back buffer but for its bytes 0 and 3.
void ClearReadBackBuffer(T_reader_image& read_back_buffer);

// Copies the encoding of sequence slot 0 to 5 into the image: a preamble (slots 0 to 2) from index
// 9 on, a postamble (slots 3 to 5) from index 57 on.
void StoreSequenceBytes(const QByteArray& str_usb_result, uint8_t slot,
                        T_reader_image& reader_image);

// The image built afresh from the setup record, the fixed-setup number and the Track 2 preamble
// and postamble texts. When a sequence does not fit, the outcome says which and the image is
// incomplete: it must not be sent.
struct BuiltReaderImage {
  SequenceOutcome outcome;
  T_reader_image reader_image{};
};
BuiltReaderImage BuildReaderImage(const T_setup_data& setup, uint8_t fixed_setup_number,
                                  const QString& preamble, const QString& postamble);
