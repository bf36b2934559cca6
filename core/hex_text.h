#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Bytes as upper-case hexadecimal: "5A", "04D8", "00 57 00 00 57".
QString HexByte(uint8_t value);
QString HexWord(uint16_t value);
QString HexBytes(const QByteArray& bytes);
QString HexBytes(const uint8_t* bytes, int length);
