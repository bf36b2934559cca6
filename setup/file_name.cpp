/*
 * Converts file names between raw bytes and QString without loss, and makes temporary names beside
 * a given path. FileNameText turns each byte that is not part of well-formed UTF-8 into a lone low
 * surrogate, and FileNameBytes turns it back, so names in other encodings survive the round trip.
 */
#include "setup/file_name.h"

#include <unistd.h>

#include <QRandomGenerator>
#include <climits>

namespace {

constexpr char16_t kFirstEscapedByte = 0xDC80;
constexpr char16_t kLastEscapedByte = 0xDCFF;
constexpr int kRandomLetters = 12;

// The length of the well-formed UTF-8 sequence at data[at], 0 when there is none.
int Utf8SequenceLength(const QByteArray& data, qsizetype at) {
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(data.at(i)); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  int length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // The lead bytes 0xC0 and 0xC1 are left out because they could only start overlong forms. The
  // narrowed bounds below do the same for 0xE0 and 0xF0, and 0xF4 stops at U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no UTF-16 surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > data.size()) return 0;
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

QString FileNameText(const QByteArray& bytes) {
  QString text;
  for (qsizetype at = 0; at < bytes.size();) {
    const int length = Utf8SequenceLength(bytes, at);
    if (length == 0) {
      // Byte 0xFF becomes U+DCFF. Bytes below 0x80 never get here, so the escapes stay within
      // 0xDC80 to 0xDCFF.
      text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes.at(at))));
      ++at;
      continue;
    }
    text += QString::fromUtf8(bytes.constData() + at, length);
    at += length;
  }
  return text;
}

QByteArray FileNameBytes(const QString& text) {
  QByteArray bytes;
  qsizetype run = 0;  // start of the text not yet converted
  for (qsizetype at = 0; at < text.size(); ++at) {
    const char16_t unit = text.at(at).unicode();
    // A low surrogate after a high one is half of an ordinary character, not an escaped byte, and
    // must go through toUtf8 with its partner.
    const bool escaped = unit >= kFirstEscapedByte && unit <= kLastEscapedByte &&
                         (at == 0 || !text.at(at - 1).isHighSurrogate());
    if (!escaped) continue;
    bytes += text.mid(run, at - run).toUtf8();
    bytes += static_cast<char>(unit - 0xDC00);
    run = at + 1;
  }
  return bytes + text.mid(run).toUtf8();
}

QByteArray StagedFileName(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArrayLiteral(".") : path.left(slash + 1);
  const QByteArray name = path.mid(slash + 1);
  const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
  const qsizetype name_max = limit > 0 ? limit : NAME_MAX;
  QByteArray random = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
  // A 64-bit number can take 13 digits in base 36, so short ones are padded and long ones lose
  // their first digit.
  random = random.rightJustified(kRandomLetters, '0').right(kRandomLetters);
  // "." + part of the name + "." + random letters: the name is cut short to fit.
  const qsizetype kept = qMax<qsizetype>(0, name_max - 2 - kRandomLetters);
  // With a limit of 255 bytes, 241 bytes of the name are kept: 1 + 241 + 1 + 12 = 255.
  return (slash < 0 ? QByteArray() : folder) + '.' + name.left(kept) + '.' + random;
}
