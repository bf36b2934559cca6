// Any sequence text: the encoding is made of whole groups (a key group of modifier, usage and
// separator, a lone separator, or the delay byte), one per token for at most 33 tokens, at most
// 99 bytes; the programming run's encoding of a slot is the one the byte budget counts.
#include <QStringDecoder>

#include "fuzz/fuzz_check.h"
#include "keys/key_table.h"
#include "keys/sequence_encoder.h"
#include "protocol/reader_image.h"
#include "setup/short_string.h"

namespace {

constexpr uint8_t kDelay = 0x66;
constexpr int kPreambleStart = 9;

// The number of groups, or -1 when the bytes are not made of whole groups.
int CountGroups(const QByteArray& bytes) {
  int groups = 0;
  for (qsizetype at = 0; at < bytes.size(); ++groups) {
    const auto first = uint8_t(bytes[at]);
    if (first == kDelay || first == kKeySeparator) {
      ++at;
      continue;
    }
    // A modifier byte holds Ctrl or Alt at most, and Shift.
    if (first > 0x07 || (first & 0x05) == 0x05 || at + 2 >= bytes.size()) return -1;
    if (uint8_t(bytes[at + 2]) != kKeySeparator || bytes[at + 1] == 0) return -1;
    at += 3;
  }
  return groups;
}

int CountTokens(QByteArray text) {
  int tokens = 0;
  for (QByteArray token; NextToken(text, 255, token), !token.isEmpty();) ++tokens;
  return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString text = QStringDecoder("windows-1255").decode(bytes);
  const QByteArray encoding = EncodeSequenceText(text);

  ShortStr slot{};
  StringToShortStr(text, slot);
  const int groups = CountGroups(encoding);
  FUZZ_CHECK(groups == std::min(CountTokens(ShortStrBytes(slot)), kMaxSequenceTokens));
  FUZZ_CHECK(encoding.size() <= 3 * kMaxSequenceTokens);

  const EncodedSequence encoded = EncodeSequence(ShortStrToString(slot), kTrack2PreambleSlot);
  FUZZ_CHECK(encoded.str_usb_result == encoding);
  const bool stored = encoded.outcome.Succeeded();
  FUZZ_CHECK(stored == (encoding.size() <= kMaxSequenceBytes));
  if (stored) {
    T_reader_image reader_image;
    reader_image.fill(0xFF);
    StoreSequenceBytes(encoded.str_usb_result, kTrack2PreambleSlot, reader_image);
    const auto* image = reinterpret_cast<const char*>(reader_image.data());
    FUZZ_CHECK(QByteArray(image + kPreambleStart, encoding.size()) == encoding);
  }
  return 0;
}
