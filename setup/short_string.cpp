/*
 * Converts between QString and counted byte strings in Windows code page 1255. The length alone
 * marks the end, so there is no terminator. Storing reports no failure: characters are substituted
 * and long texts cut, so a caller that needs the exact text back asks FitsShortStr first.
 */
#include "setup/short_string.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

constexpr const char* kCodePage = "windows-1255";
constexpr int kMaxLength = 255;

QByteArray EncodeCodePage(const QString& text, bool* ok) {
  QStringEncoder encoder(kCodePage);
  QByteArray bytes = encoder.encode(text);
  if (ok != nullptr) *ok = !encoder.hasError();
  return bytes;
}

}  // namespace

QString ShortStrToString(const ShortStr& field) {
  QStringDecoder decoder(kCodePage);
  return decoder.decode(ShortStrBytes(field));
}

void StringToShortStr(const QString& text, ShortStr& field) {
  SetShortStrBytes(EncodeCodePage(text, nullptr), field);
}

QByteArray ShortStrBytes(const ShortStr& field) {
  return QByteArray(reinterpret_cast<const char*>(field.chars), field.length);
}

void SetShortStrBytes(const QByteArray& bytes, ShortStr& field) {
  // The cut comes before the cast: 300 bytes become 255, whereas casting 300 to uint8_t would give
  // 44.
  const auto length = static_cast<uint8_t>(std::min<qsizetype>(bytes.size(), kMaxLength));
  std::memcpy(field.chars, bytes.constData(), length);
  field.length = length;
}

CodePageText ToCodePageWithPositions(const QString& text) {
  CodePageText result;
  QStringEncoder encoder(kCodePage);
  // Mostly each UTF-16 unit gives one byte, and byte k stands for character k.
  result.bytes = encoder.encode(text);
  if (result.bytes.size() == text.size()) {
    result.positions.resize(text.size());
    std::iota(result.positions.begin(), result.positions.end(), 0);
    return result;
  }
  result.bytes.clear();
  // The first pass may have left a surrogate waiting in the encoder; it must not leak into the
  // second.
  encoder.resetState();
  qsizetype previous = 0;
  for (qsizetype at = 0; at < text.size();) {
    const bool pair =
        text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
    const qsizetype length = pair ? 2 : 1;
    const QByteArray bytes = encoder.encode(QStringView(text).mid(at, length));
    // Each character gives one byte at most; the encoder holds an unpaired high surrogate back
    // and gives its substitute byte with the next character's.
    for (qsizetype k = 0; k < bytes.size(); ++k) {
      result.bytes.append(bytes[k]);
      // The last byte belongs to the character just encoded, an earlier one to the character held
      // back. An unpaired high surrogate at 4 followed by a letter at 5 gives two bytes with the
      // letter, at positions 4 and 5.
      result.positions.append(k + 1 == bytes.size() ? at : previous);
    }
    previous = at;
    at += length;
  }
  return result;
}

bool FitsShortStr(const QString& text) {
  bool ok = false;
  const QByteArray bytes = EncodeCodePage(text, &ok);
  return ok && bytes.size() <= kMaxLength;
}
