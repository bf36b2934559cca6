/*
 * Turns sequence text into the bytes the reader stores. Text from a slot is first converted and
 * cut by ShortStrText, then EncodeSequenceBytes takes it token by token and looks each one up in
 * the key table. Tokens that name no key are collected beside the bytes instead of stopping the
 * run. EncodeSequence adds the check of slot and size.
 */
#include "keys/sequence_encoder.h"

#include <QStringDecoder>

#include "keys/key_table.h"
#include "setup/short_string.h"

namespace {

constexpr int kMaxTextLength = 255;
constexpr int kLastPreambleSlot = 2;
constexpr int kLastPostambleSlot = 5;
const QByteArray kDelayName = QByteArrayLiteral("delay");

// Bits do not follow the entry order: Ctrl is entry 2 but bit 0x01.
uint8_t ModifierBit(uint8_t modifier_entry) {
  switch (modifier_entry) {
    case 1:
      return 0x02;  // Shift
    case 2:
      return 0x01;  // Ctrl
    default:
      return 0x04;  // Alt
  }
}

// The text as a slot holds it: code page 1255, at most 255 bytes.
QByteArray ShortStrText(const QString& text) {
  ShortStr field{};
  StringToShortStr(text, field);
  return ShortStrBytes(field);
}

}  // namespace

SequenceEncoding EncodeSequenceBytes(QByteArray text) {
  SequenceEncoding result;
  QByteArray& output = result.bytes;
  QByteArray token;
  // Each token yields at least one byte, so 33 tokens already exceed the 32 bytes allowed, and the
  // cap cannot make an overlong sequence appear to fit.
  for (int token_count = 0; token_count < kMaxSequenceTokens; ++token_count) {
    NextToken(text, kMaxTextLength, token);
    if (token.isEmpty()) break;
    const QByteArray written = token;
    const bool bracketed = token.size() >= 2 && token.startsWith('<');
    // A lone "<" is one byte long and keeps its character, so it is looked up as a key.
    if (bracketed) token = token.mid(1, token.size() - 2);

    uint8_t modifier = 0;
    QByteArray matched_name;
    bool names_key = false;
    if (const uint8_t m = bracketed ? FindModifier(token) : 0; m != 0) {
      matched_name = KeyName(m);
      modifier = ModifierBit(m);
      token.remove(0, matched_name.size());
      // A modifier alone is a full group: "<Ctrl>" gives 01 E0 F0. The token is now empty, so the
      // FindKey call below adds nothing.
      if (token.isEmpty()) {
        output.append(static_cast<char>(modifier));
        output.append(static_cast<char>(KeyTableEntry(m).code));
        names_key = true;
      }
      // A letter after a modifier means the unshifted key: "<CtrlA>" is Ctrl with the A key.
      if (token.size() == 1 && token[0] >= 'A' && token[0] <= 'Z') token = token.toLower();
    }
    if (const uint8_t k = FindKey(token); k != 0) {
      const KeyEntry& key = KeyTableEntry(k);
      matched_name = KeyName(k);
      names_key = true;
      // Shift from the table joins a modifier already read: "<Alt!>" gives 04 | 02 = 06, then 1E
      // F0.
      if (key.shift != 0) modifier |= 0x02;
      if (matched_name != kDelayName) output.append(static_cast<char>(modifier));
      output.append(static_cast<char>(key.code));
    }
    // The delay byte stands alone; every other token, even one that names nothing, ends with the
    // separator.
    if (matched_name != kDelayName) output.append(static_cast<char>(kKeySeparator));
    if (!names_key) result.unknown_tokens.append(written);
  }
  return result;
}

QByteArray EncodeSequenceText(const QString& text) {
  return EncodeSequenceBytes(ShortStrText(text)).bytes;
}

QStringList UnknownTokens(const QString& text) {
  QStringList tokens;
  // Tokens past the cap are not read, so they are not listed here either.
  for (const QByteArray& token : EncodeSequenceBytes(ShortStrText(text)).unknown_tokens)
    tokens.append(QStringDecoder("windows-1255").decode(token));
  return tokens;
}

EncodedSequence EncodeSequence(const QString& text, uint8_t slot) {
  if (slot > kLastPostambleSlot) return {{SequenceStatus::NoSuchSlot, {}}, {}};
  QByteArray str_usb_result = EncodeSequenceText(text);
  if (str_usb_result.size() <= kMaxSequenceBytes) return {{}, str_usb_result};
  // The bytes are returned even when they do not fit, so the caller must check the outcome.
  return {{SequenceStatus::TooLong,
           slot <= kLastPreambleSlot ? PreambleTooLongMessage() : PostambleTooLongMessage()},
          str_usb_result};
}
