/*
 * Splits encoded bytes by position: separators and delays are skipped singly, and other bytes are
 * taken two at a time, modifier then key.
 */
#include "keys/key_presses.h"

#include "keys/key_table.h"

QList<EncodedKeyPress> EncodedKeyPresses(const QByteArray& encoded) {
  QList<EncodedKeyPress> keys;
  qsizetype i = 0;
  while (i < encoded.size()) {
    const auto byte = static_cast<uint8_t>(encoded[i]);
    if (byte == kKeySeparator || byte == kDelayByte) {
      ++i;
      continue;
    }
    if (i + 1 >= encoded.size()) break;
    keys << EncodedKeyPress{byte, static_cast<uint8_t>(encoded[i + 1])};
    i += 2;
  }
  return keys;
}
