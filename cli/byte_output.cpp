/*
 * Turns reader memory and JSON objects into the text and bytes that commands print.
 */
#include "cli/byte_output.h"

#include <QJsonDocument>

#include "core/hex_text.h"

namespace {

constexpr int kBytesPerLine = 16;

}  // namespace

QString JsonLine(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject BytesAsJson(const QByteArray& bytes) {
  return {{"bytes", HexBytes(bytes)}, {"length", bytes.size()}};
}

QString BytesAsLines(const QByteArray& bytes) {
  QString text;
  // The last line may be short: 20 bytes give a line of 16 and, from address 16, one of 4.
  for (int address = 0; address < bytes.size(); address += kBytesPerLine)
    text += QStringLiteral("%1: %2\n")
                .arg(HexByte(static_cast<uint8_t>(address)),
                     HexBytes(bytes.mid(address, kBytesPerLine)));
  return text;
}

QByteArray ImageBytes(const T_reader_image& image) {
  // This constructor copies the bytes, so the result may outlive the image.
  return QByteArray(reinterpret_cast<const char*>(image.data()), kReaderMemorySize);
}
