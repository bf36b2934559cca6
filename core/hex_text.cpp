/*
 * Turns bytes into upper-case hexadecimal through QByteArray, which copies what a pointer form is
 * given.
 */
#include "core/hex_text.h"

QString HexByte(uint8_t value) { return HexBytes(&value, 1); }

QString HexWord(uint16_t value) {
  // Shifting puts the high byte first whatever the machine's byte order: 0x04D8 gives "04D8".
  const uint8_t bytes[] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), 2).toHex().toUpper());
}

QString HexBytes(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString HexBytes(const uint8_t* bytes, int length) {
  return HexBytes(QByteArray(reinterpret_cast<const char*>(bytes), length));
}
