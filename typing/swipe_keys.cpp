/*
 * Converts keys between position names, SwipeKey values and the reader's encoded bytes.
 * SwipeKeyCollector builds SwipeKeys from presses and releases, and KeysOfEncodedSequence builds
 * them from bytes; both record a modifier alike, so the two lists can be compared with ==.
 * EncodedKeys and KeysNotation lead back to bytes and to text. The collector keeps its keys and
 * held modifiers from call to call until Clear.
 */
#include "typing/swipe_keys.h"

#include "keys/key_presses.h"
#include "keys/key_table.h"
#include "keys/sequence_decoder.h"
#include "typing/typing_layout.h"

namespace {

constexpr uint8_t kCtrlUsage = 0xE0;
constexpr uint8_t kShiftUsage = 0xE1;
constexpr uint8_t kAltUsage = 0xE2;

// 0 means that the usage is no modifier, and the callers test for it.
uint8_t ModifierOfUsage(uint8_t usage) {
  switch (usage) {
    case kCtrlUsage:
      return kReaderCtrl;
    case kShiftUsage:
      return kReaderShift;
    case kAltUsage:
      return kReaderAlt;
    default:
      return 0;
  }
}

}  // namespace

uint8_t UsageOfKeyName(const QString& name) {
  if (name.isEmpty()) return 0;
  for (uint8_t number = 1; number <= kKeyCount; ++number) {
    const KeyEntry& entry = KeyTableEntry(number);
    // Entries that need Shift and the delay entry do not name a key position. Case is ignored, and
    // the first entry that fits wins.
    if (entry.shift == 0 && entry.code != kDelayByte &&
        QString::compare(QString::fromLatin1(entry.name), name, Qt::CaseInsensitive) == 0)
      return entry.code;
  }
  return 0;
}

QString KeyNameOfUsage(uint8_t usage) {
  for (uint8_t number = 1; number <= kKeyCount; ++number) {
    const KeyEntry& entry = KeyTableEntry(number);
    if (entry.code == usage && entry.shift == 0) return QString::fromLatin1(entry.name);
  }
  // A usage of 10 that the table lacks becomes "0x0A".
  return QStringLiteral("0x") + QString::number(usage, 16).toUpper().rightJustified(2, u'0');
}

SwipeKey SwipeKeyOfUsage(uint8_t usage, uint8_t modifiers) {
  return SwipeKey{usage, modifiers, KeyNameOfUsage(usage)};
}

QList<SwipeKey> KeysOfEncodedSequence(const QByteArray& encoded) {
  QList<SwipeKey> keys;
  for (const EncodedKeyPress& press : EncodedKeyPresses(encoded)) {
    // A lone modifier is pressed and released by itself: it holds only itself.
    const uint8_t own = ModifierOfUsage(press.usage);
    keys << SwipeKeyOfUsage(press.usage, own != 0 ? own : press.modifiers);
  }
  return keys;
}

QByteArray EncodedKeys(const QList<SwipeKey>& keys) {
  QByteArray bytes;
  for (const SwipeKey& key : keys) {
    // A key with usage 0 has no code to send, so it leaves no bytes at all.
    if (key.usage == 0) continue;
    bytes += static_cast<char>(key.modifiers);
    bytes += static_cast<char>(key.usage);
    bytes += static_cast<char>(kKeySeparator);
  }
  return bytes;
}

QString KeysNotation(const QList<SwipeKey>& keys) {
  QString text;
  for (const SwipeKey& key : keys) {
    // Such a key would vanish in EncodedKeys, so its name is written directly.
    if (key.usage == 0)
      text += u'<' + key.name + u'>';
    else
      text += DecodeSequenceBytes(EncodedKeys({key}), 0).text;
  }
  return text;
}

void SwipeKeyCollector::Press(const QString& name) {
  const uint8_t usage = UsageOfKeyName(name);
  // A modifier is only noted here; whether it is a key of its own is known at its release.
  if (const uint8_t modifier = ModifierOfUsage(usage); modifier != 0) {
    held_ |= modifier;
    alone_ |= modifier;
    return;
  }
  // A name that no reader key has is kept with usage 0, so the stray key still shows up as a
  // difference.
  keys_ << SwipeKey{usage, held_, usage != 0 ? KeyNameOfUsage(usage) : name};
  // The held modifiers now belong to this key: Shift down, a down, a up, Shift up gives one key,
  // not an extra Shift.
  alone_ = 0;
}

void SwipeKeyCollector::Release(const QString& name) {
  const uint8_t usage = UsageOfKeyName(name);
  const uint8_t modifier = ModifierOfUsage(usage);
  if (modifier == 0) return;
  // Ctrl down, Alt down, Alt up, Ctrl up gives two keys, Alt and then Ctrl, each with only its own
  // bit.
  if ((alone_ & modifier) != 0) keys_ << SwipeKeyOfUsage(usage, modifier);
  held_ &= ~modifier;
  alone_ &= ~modifier;
}

void SwipeKeyCollector::Clear() {
  keys_.clear();
  held_ = 0;
  alone_ = 0;
}
