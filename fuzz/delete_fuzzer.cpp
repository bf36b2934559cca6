// Any text in the window: Delete takes away exactly the last key the encoder reads, and never
// makes the encoding longer. The first byte chooses how the rest is read: as code page 1255, as
// a setup file holds it, or as UTF-16, as any key name or typed character may be.
#include <QStringDecoder>

#include "fuzz/fuzz_check.h"
#include "keys/key_table.h"
#include "keys/sequence_edits.h"
#include "keys/sequence_encoder.h"
#include "setup/short_string.h"

namespace {

QList<QByteArray> Tokens(const QString& text) {
  QByteArray rest = ToCodePageWithPositions(text).bytes;
  QList<QByteArray> tokens;
  for (QByteArray token; NextToken(rest, int(rest.size()), token), !token.isEmpty();)
    tokens.append(token);
  return tokens;
}

QString TextOf(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  if (data[0] % 2 == 0) return QStringDecoder("windows-1255").decode(rest);
  // Well-formed UTF-16: no key and no file gives the window an unpaired surrogate.
  const QString raw(reinterpret_cast<const QChar*>(rest.constData()), rest.size() / 2);
  return QString::fromUtf8(raw.toUtf8());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = TextOf(data, size);
  const QString after = DeleteLastKey(text);

  // The code page form with positions is the form every slot is stored in.
  const CodePageText form = ToCodePageWithPositions(text);
  ShortStr slot{};
  StringToShortStr(text, slot);
  FUZZ_CHECK(form.bytes.left(255) == ShortStrBytes(slot));
  FUZZ_CHECK(form.positions.size() == form.bytes.size());

  QList<QByteArray> tokens = Tokens(text);
  const bool had_keys = !tokens.isEmpty();
  if (had_keys) tokens.removeLast();
  FUZZ_CHECK(Tokens(after) == tokens);
  FUZZ_CHECK(after.size() < text.size() || text.isEmpty());

  const QByteArray encoding = EncodeSequenceText(text);
  const QByteArray encoding_after = EncodeSequenceText(after);
  FUZZ_CHECK(encoding_after.size() <= encoding.size());
  // Within the encoder's limits the encoding loses exactly the last key's group.
  if (tokens.size() < kMaxSequenceTokens && form.bytes.size() <= 255) {
    const qsizetype removed = encoding.size() - encoding_after.size();
    FUZZ_CHECK(encoding.startsWith(encoding_after));
    FUZZ_CHECK(had_keys ? removed == 1 || removed == 3 : removed == 0);
  }
  return 0;
}
