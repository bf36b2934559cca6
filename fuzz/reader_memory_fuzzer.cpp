// Any 105 bytes of reader memory decode without a fault, and a memory decoded as exact builds
// back into the same 105 bytes. Any text the encoder accepts, stored as the Track 2 preamble and
// postamble, decodes as exact into texts that encode to the same bytes.
#include <QStringDecoder>
#include <algorithm>

#include "fuzz/fuzz_check.h"
#include "keys/sequence_encoder.h"
#include "protocol/reader_image.h"
#include "protocol/reader_memory_decoder.h"
#include "setup/setup_files.h"

namespace {

T_reader_image Rebuilt(const DecodedReaderMemory& decoded) {
  const BuiltReaderImage built = BuildReaderImage(decoded.setup, decoded.fixed_setup_number,
                                                  decoded.preamble, decoded.postamble);
  FUZZ_CHECK(built.outcome.Succeeded());
  return built.reader_image;
}

// The input's first 105 bytes as a memory, 0xFF after a shorter input.
void CheckMemory(const QByteArray& bytes) {
  T_reader_image memory;
  memory.fill(0xFF);
  std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), kReaderMemorySize), memory.begin());
  const DecodedReaderMemory decoded = DecodeReaderMemory(memory);
  FUZZ_CHECK(decoded.exact == decoded.problems.isEmpty());
  // What was kept always fits a setup, exact or not.
  const T_reader_image rebuilt = Rebuilt(decoded);
  if (decoded.exact) FUZZ_CHECK(rebuilt == memory);
}

// The input as a sequence text in both Track 2 slots.
void CheckText(const QByteArray& bytes) {
  const QString text = QStringDecoder("windows-1255").decode(bytes);
  const QByteArray encoding = EncodeSequenceText(text);
  if (encoding.size() > kMaxSequenceBytes) return;
  T_setup_data setup{};
  SetDefaultSetup(setup);
  const BuiltReaderImage built = BuildReaderImage(setup, 0, text, text);
  FUZZ_CHECK(built.outcome.Succeeded());
  const DecodedReaderMemory decoded = DecodeReaderMemory(built.reader_image);
  FUZZ_CHECK(decoded.exact);
  FUZZ_CHECK(EncodeSequenceText(decoded.preamble) == encoding);
  FUZZ_CHECK(EncodeSequenceText(decoded.postamble) == encoding);
  FUZZ_CHECK(Rebuilt(decoded) == built.reader_image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  CheckMemory(bytes);
  CheckText(bytes);
  return 0;
}
