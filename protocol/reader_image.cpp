/*
 * Turns a setup record and two sequence texts into the 105 bytes that go to the reader. A build
 * starts from a cleared image, sets the header bytes from the setup, then encodes and stores the
 * preamble before the postamble. Clearing has to come first: a sequence overwrites only as many
 * bytes as it has, and the 0xFF left behind it is what the decoder takes as its end.
 */
#include "protocol/reader_image.h"

#include <algorithm>
#include <utility>

#include "protocol/reader_memory_layout.h"

namespace {

constexpr uint8_t kEmpty = 0xFF;

constexpr uint8_t kLastPreambleSlot = 2;
constexpr int kPreambleOffset = 8;
constexpr int kPostambleOffset = 56;

// Any non-zero flag gives just this one bit, so a flag stored as 0xFF cannot spill into its
// neighbours in a mask.
uint8_t Bit(uint8_t flag, uint8_t bit) { return flag != 0 ? bit : 0; }

}  // namespace

void ClearReaderImage(T_reader_image& image) {
  image[kSignatureIndex] = kSignature;
  image[kTrackMaskIndex] = 0x02;
  image[kChecksumIndex] = 0x00;
  image[kMinCharsIndex] = 1;
  image[kMaxCharsIndex] = 37;
  image[kFromPosIndex] = 0;
  image[kCharsToSendIndex] = 37;
  std::fill(image.begin() + kPreambleArea, image.end(), kEmpty);
}

void ClearReadBackBuffer(T_reader_image& read_back) {
  read_back[1] = 0;
  read_back[2] = 0;
  std::fill(read_back.begin() + kChecksumIndex, read_back.end(), uint8_t{0});
}

void StoreSequenceBytes(const QByteArray& str_usb_result, uint8_t slot, T_reader_image& image) {
  // index_transm_array counts from 1, as the areas are addressed from the byte before them.
  int index_transm_array = 1;
  // A preamble has indexes 9 to 56, 48 bytes. Its length must be checked beforehand: at() throws
  // only past index 104, so a longer preamble would run on into the postamble.
  const int offset = slot <= kLastPreambleSlot ? kPreambleOffset : kPostambleOffset;
  for (const char byte : str_usb_result) {
    image.at(index_transm_array + offset) = static_cast<uint8_t>(byte);
    ++index_transm_array;
  }
}

BuiltReaderImage BuildReaderImage(const T_setup_data& setup, uint8_t fixed_setup_number,
                                  const QString& preamble, const QString& postamble) {
  BuiltReaderImage built;
  T_reader_image& image = built.reader_image;
  ClearReaderImage(image);
  image[kSignatureIndex] = kSignature;
  // Tracks 1 and 2 with AAMVA give 0x01 | 0x02 | 0x08 = 0x0B.
  image[kTrackMaskIndex] = static_cast<uint8_t>(Bit(setup.track1, 0x01) | Bit(setup.track2, 0x02) |
                                                Bit(setup.track3, 0x04) | Bit(setup.aamva, 0x08));
  image[kChecksumIndex] =
      static_cast<uint8_t>(Bit(setup.checksum, 0x01) | Bit(setup.bf_checksum, 0x02));
  image[kFixedSetupIndex] = fixed_setup_number;
  image[kMinCharsIndex] = setup.min_chars;
  image[kMaxCharsIndex] = setup.max_chars;
  // The window counts positions from 1, the reader from 0; a stored 0 wraps to 0xFF.
  image[kFromPosIndex] = static_cast<uint8_t>(setup.from_pos - 1);
  image[kCharsToSendIndex] = setup.chars_to_send;
  for (const auto& [slot, text] :
       {std::pair{kTrack2PreambleSlot, &preamble}, std::pair{kTrack2PostambleSlot, &postamble}}) {
    const EncodedSequence encoded = EncodeSequence(*text, slot);
    built.outcome = encoded.outcome;
    // Stopping here keeps the failure from being overwritten by the outcome of the postamble.
    if (!built.outcome.Succeeded()) return built;
    StoreSequenceBytes(encoded.str_usb_result, slot, image);
  }
  return built;
}
