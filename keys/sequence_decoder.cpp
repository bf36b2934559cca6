#include "keys/sequence_decoder.h"

#include <QCoreApplication>
#include <QHash>

#include "core/hex_text.h"
#include "keys/key_table.h"
#include "keys/sequence_encoder.h"

namespace {

constexpr uint8_t kDelayCode = 0x66;
constexpr int kGroupLength = 3;

QString Hex(uint8_t byte) { return QStringLiteral("0x") + HexByte(byte); }

// Candidate tokens, most readable first: a key's own character, then "<<" and ">>", the delay and
// the lone modifiers, bracketed names, then a modifier prefix before each name.
QList<QByteArray> CandidateTokens() {
  QList<QByteArray> tokens;
  // From the last entry back, so that "PgUp" comes before "Pgup" and "<CtrlA>" before "<Ctrla>".
  for (int entry = kKeyCount; entry >= 1; --entry) {
    const QByteArray name = KeyName(static_cast<uint8_t>(entry));
    if (name.size() == 1 && name != "<" && name != ">") tokens.append(name);
  }
  tokens.append(QByteArrayLiteral("<<"));
  tokens.append(QByteArrayLiteral(">>"));
  tokens.append(QByteArrayLiteral("<delay>"));
  for (const char* modifier : {"Shift", "Ctrl", "Alt"})
    tokens.append(QByteArray("<") + modifier + '>');
  for (int entry = kKeyCount; entry >= 1; --entry)
    tokens.append('<' + KeyName(static_cast<uint8_t>(entry)) + '>');
  for (const char* modifier : {"Shift", "Ctrl", "Alt"}) {
    for (int entry = kKeyCount; entry >= 1; --entry)
      tokens.append(QByteArray("<") + modifier + KeyName(static_cast<uint8_t>(entry)) + '>');
  }
  return tokens;
}

// Every group the encoder can produce for a single token, with the token that produces it. Built
// by encoding each candidate, so that a decoded token encodes to its group by construction.
const QHash<QByteArray, QString>& TokenOfGroup() {
  static const QHash<QByteArray, QString> kTokens = [] {
    QHash<QByteArray, QString> tokens;
    for (const QByteArray& token : CandidateTokens()) {
      // A candidate that reads as more than one token ("<Ctrl>>") is no token.
      if (TokenLength(token, 0) != token.size()) continue;
      const SequenceEncoding encoding = EncodeSequenceBytes(token);
      if (!encoding.unknown_tokens.isEmpty()) continue;
      if (!tokens.contains(encoding.bytes))
        tokens.insert(encoding.bytes, QString::fromLatin1(token));
    }
    tokens.insert(QByteArray(1, static_cast<char>(kKeySeparator)), kLoneSeparatorToken);
    return tokens;
  }();
  return kTokens;
}

bool KeyTableHasCode(uint8_t code) {
  for (int entry = 1; entry <= kKeyCount; ++entry)
    if (KeyTableEntry(static_cast<uint8_t>(entry)).code == code) return true;
  return false;
}

QString GroupProblem(int address, uint8_t modifier, uint8_t code) {
  if (!KeyTableHasCode(code))
    return QCoreApplication::translate("ReaderMemory",
                                       "memory %1: usage code %2 is not in the key table")
        .arg(address)
        .arg(Hex(code));
  return QCoreApplication::translate(
             "ReaderMemory",
             "memory %1: no key of the key table is typed with modifiers %2 and usage code %3")
      .arg(address)
      .arg(Hex(modifier), Hex(code));
}

}  // namespace

DecodedSequence DecodeSequenceBytes(QByteArrayView bytes, int first_address) {
  DecodedSequence decoded;
  const QHash<QByteArray, QString>& tokens = TokenOfGroup();
  qsizetype at = 0;
  while (at < bytes.size()) {
    const auto first = static_cast<uint8_t>(bytes[at]);
    const int address = first_address + static_cast<int>(at);
    if (first == kKeySeparator || first == kDelayCode) {
      decoded.text += tokens.value(bytes.sliced(at, 1).toByteArray());
      ++at;
      continue;
    }
    if (at + kGroupLength > bytes.size() || static_cast<uint8_t>(bytes[at + 2]) != kKeySeparator) {
      decoded.problems.append(
          QCoreApplication::translate("ReaderMemory",
                                      "memory %1: a key group without its separator; the rest "
                                      "of the sequence is left out")
              .arg(address));
      break;
    }
    const QByteArray group = bytes.sliced(at, kGroupLength).toByteArray();
    if (const auto token = tokens.constFind(group); token != tokens.constEnd())
      decoded.text += *token;
    else
      decoded.problems.append(GroupProblem(address, first, static_cast<uint8_t>(bytes[at + 1])));
    at += kGroupLength;
  }
  return decoded;
}
