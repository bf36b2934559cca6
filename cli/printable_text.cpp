#include "cli/printable_text.h"

#include <QStringDecoder>

#include "core/hex_text.h"
#include "setup/short_string.h"

QString PrintableShortStr(const ShortStr& field) {
  // One byte at a time: each byte is one character of the code page, or none.
  QStringDecoder decoder("windows-1255");
  QString shown;
  for (const char byte : ShortStrBytes(field)) {
    const QString character = decoder.decode(QByteArrayView(&byte, 1));
    if (character.size() == 1 && character.front().isPrint() &&
        character.front() != QChar::ReplacementCharacter)
      shown += character;
    else
      shown += QStringLiteral("\\x") + HexByte(static_cast<uint8_t>(byte));
  }
  return shown;
}
