#include "setup/short_string.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>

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
  const auto length = static_cast<uint8_t>(std::min<qsizetype>(bytes.size(), kMaxLength));
  std::memcpy(field.chars, bytes.constData(), length);
  field.length = length;
}

bool FitsShortStr(const QString& text) {
  bool ok = false;
  const QByteArray bytes = EncodeCodePage(text, &ok);
  return ok && bytes.size() <= kMaxLength;
}
