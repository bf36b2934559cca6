/*
 * Turns the 105 bytes of a reader's memory back into a setup record, the reverse of building an
 * image. Decoding does not stop at odd content: it takes what a setup can hold and describes the
 * rest in a list of problems. Those are gathered from the header, then the preamble, then the
 * postamble. The result counts as exact only if that list ends up empty, so a new check has to add
 * its problem before that is decided.
 */
#include "protocol/reader_memory_decoder.h"

#include <QByteArrayView>
#include <QCoreApplication>

#include "core/hex_text.h"
#include "keys/sequence_decoder.h"
#include "keys/sequence_encoder.h"
#include "protocol/reader_image.h"
#include "protocol/reader_memory_layout.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"

namespace {

constexpr uint8_t kEnd = 0xFF;
// The four flags of the track mask: tracks 1 to 3 and AAMVA.
constexpr uint8_t kTrackBits = 0x0F;
constexpr uint8_t kChecksumBits = 0x03;

QString Hex(uint8_t byte) { return QStringLiteral("0x") + HexByte(byte); }

// Only reports; the values are decoded all the same. Byte 0 is expected to be 0 because an image
// is built from zeroed bytes and nothing sets that one.
void CheckHeader(const T_reader_image& memory, QStringList& problems) {
  if (memory[0] != 0)
    problems.append(
        QCoreApplication::translate("ReaderMemory", "memory 0 holds %1 where every setup has 0x00")
            .arg(Hex(memory[0])));
  if (memory[kSignatureIndex] != kSignature)
    problems.append(
        QCoreApplication::translate("ReaderMemory", "memory 1 holds %1 where every setup has 0x5A")
            .arg(Hex(memory[kSignatureIndex])));
  // A mask of 0x12 leaves 0x10 here and is reported, while its 0x02 still turns Track 2 on.
  if ((memory[kTrackMaskIndex] & ~kTrackBits) != 0)
    problems.append(
        QCoreApplication::translate("ReaderMemory", "memory 2 holds %1: bits that no track sets")
            .arg(Hex(memory[kTrackMaskIndex])));
  if (memory[kFixedSetupIndex] > kLastFixedSetupNumber)
    problems.append(QCoreApplication::translate("ReaderMemory",
                                                "memory 3 holds %1: no fixed setup has that number")
                        .arg(memory[kFixedSetupIndex]));
  if ((memory[kChecksumIndex] & ~kChecksumBits) != 0)
    problems.append(QCoreApplication::translate(
                        "ReaderMemory", "memory 4 holds %1: bits that no checksum option sets")
                        .arg(Hex(memory[kChecksumIndex])));
}

// The sequence of the area that begins at `begin`: its bytes up to the first 0xFF, as far as a
// setup can hold them.
DecodedSequence DecodeArea(const T_reader_image& memory, int begin, const char* name) {
  const QByteArrayView area(memory.data() + begin, kSequenceAreaLength);
  // The cast is needed where char is signed: 0xFF is then held as -1, and comparing with plain 255
  // would not match.
  qsizetype end = area.indexOf(static_cast<char>(kEnd));
  // A sequence may fill its area to the last byte and then has no end marker.
  if (end < 0) end = area.size();
  QByteArrayView held = area.first(end);
  QString too_long;
  // The address in the message is that of the first byte left out.
  if (held.size() > kMaxSequenceBytes) {
    too_long = QCoreApplication::translate(
                   "ReaderMemory",
                   "memory %1: the %2 goes on past the %3 bytes a setup holds; the rest "
                   "is left out")
                   .arg(begin + kMaxSequenceBytes)
                   .arg(QCoreApplication::translate("ReaderMemory", name))
                   .arg(kMaxSequenceBytes);
    held = held.first(kMaxSequenceBytes);
  }
  DecodedSequence decoded = DecodeSequenceBytes(held, begin);
  if (!too_long.isEmpty()) decoded.problems.append(too_long);
  // Starts at the end marker itself and reports only the first stray byte. A preamble area from
  // address 9 holding 0x04, 0xFF, 0x05 ends at offset 1, and the message names memory 11. Without
  // an end marker the loop does not run.
  for (qsizetype at = end; at < area.size(); ++at) {
    if (static_cast<uint8_t>(area[at]) != kEnd) {
      decoded.problems.append(QCoreApplication::translate(
                                  "ReaderMemory", "memory %1: bytes after the end (0xFF) of the %2")
                                  .arg(begin + at)
                                  .arg(QCoreApplication::translate("ReaderMemory", name)));
      break;
    }
  }
  return decoded;
}

}  // namespace

DecodedReaderMemory DecodeReaderMemory(const T_reader_image& memory) {
  DecodedReaderMemory decoded;
  T_setup_data& setup = decoded.setup;
  // The memory holds only part of a setup; fields not set below, such as the other sequence slots,
  // keep these defaults.
  SetDefaultSetup(setup);
  // A mask of 0x0B turns on tracks 1 and 2 and AAMVA.
  const uint8_t tracks = memory[kTrackMaskIndex];
  setup.track1 = (tracks & 0x01) != 0 ? 1 : 0;
  setup.track2 = (tracks & 0x02) != 0 ? 1 : 0;
  setup.track3 = (tracks & 0x04) != 0 ? 1 : 0;
  setup.aamva = (tracks & 0x08) != 0 ? 1 : 0;
  setup.checksum = (memory[kChecksumIndex] & 0x01) != 0 ? 1 : 0;
  setup.bf_checksum = (memory[kChecksumIndex] & 0x02) != 0 ? 1 : 0;
  setup.min_chars = memory[kMinCharsIndex];
  setup.max_chars = memory[kMaxCharsIndex];
  // The reader counts positions from 0, the setup from 1; 0xFF comes from a stored 0.
  setup.from_pos = static_cast<uint8_t>(memory[kFromPosIndex] + 1);
  setup.chars_to_send = memory[kCharsToSendIndex];
  // Kept as read, even when CheckHeader reports that no fixed setup has this number.
  decoded.fixed_setup_number = memory[kFixedSetupIndex];

  CheckHeader(memory, decoded.problems);
  const DecodedSequence preamble =
      DecodeArea(memory, kPreambleArea, QT_TRANSLATE_NOOP("ReaderMemory", "preamble"));
  const DecodedSequence postamble =
      DecodeArea(memory, kPostambleArea, QT_TRANSLATE_NOOP("ReaderMemory", "postamble"));
  decoded.preamble = preamble.text;
  decoded.postamble = postamble.text;
  decoded.problems += preamble.problems;
  decoded.problems += postamble.problems;
  // The record gets the texts in the same slots that an image is built for, 1 and 4.
  StringToShortStr(decoded.preamble, setup.sequences[kTrack2PreambleSlot].text);
  StringToShortStr(decoded.postamble, setup.sequences[kTrack2PostambleSlot].text);
  decoded.exact = decoded.problems.isEmpty();
  return decoded;
}
