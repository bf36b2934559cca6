/*
 * Turns a card's Track 2 characters and the reader's memory into the keyboard reports that type
 * them. The card is checked first, then the memory decides whether it is typed and which part of
 * it. Preamble, card characters and postamble all pass through the same press-and-release step
 * into one list, so the list's order is the typing order.
 */
#include "virtual_reader/reader_swipe.h"

#include <algorithm>

#include "protocol/reader_memory_layout.h"

namespace {

constexpr uint8_t kEmpty = 0xFF;
constexpr uint8_t kSeparator = 0xF0;
constexpr uint8_t kDelay = 0x66;
constexpr uint8_t kTrack2Bit = 0x02;
constexpr uint8_t kChecksumBits = 0x03;
constexpr uint8_t kShift = 0x02;
constexpr uint8_t kFirstModifierUsage = 0xE0;
constexpr uint8_t kLastModifierUsage = 0xE7;
constexpr uint8_t kZeroUsage = 0x27;
constexpr uint8_t kOneUsage = 0x1E;
constexpr int kTrack2Bits = 4;

struct Key {
  uint8_t modifiers;
  uint8_t usage;
};

// The keys of a US keyboard that type the Track 2 characters "0" to "?".
std::optional<Key> KeyOfTrack2Character(QChar character) {
  const char16_t c = character.unicode();
  if (c == u'0') return Key{0, kZeroUsage};
  // The digits 1 to 9 have consecutive usages and 0 comes after them: "5" gives 0x1E + 4 = 0x22.
  if (c >= u'1' && c <= u'9') return Key{0, static_cast<uint8_t>(kOneUsage + (c - u'1'))};
  switch (c) {
    case u':':
      return Key{kShift, 0x33};
    case u';':
      return Key{0, 0x33};
    case u'<':
      return Key{kShift, 0x36};
    case u'=':
      return Key{0, 0x2E};
    case u'>':
      return Key{kShift, 0x37};
    case u'?':
      return Key{kShift, 0x38};
    default:
      return std::nullopt;
  }
}

// The all-zero report after each press releases the key; without it, the same character twice in a
// row would look like one key held down.
void Type(const Key& key, std::vector<KeyboardReport>& reports) {
  KeyboardReport press{};
  // Modifier keys have a bit in the first byte rather than a place among the keys: usage 0xE1 sets
  // 1 << 1 = 0x02, which is Shift.
  if (key.usage >= kFirstModifierUsage && key.usage <= kLastModifierUsage)
    press[0] = static_cast<uint8_t>(key.modifiers | (1u << (key.usage - kFirstModifierUsage)));
  else {
    press[0] = key.modifiers;
    press[2] = key.usage;
  }
  reports.push_back(press);
  reports.push_back(KeyboardReport{});
}

// A sequence area: key groups up to the first empty byte or the area's end.
void TypeSequence(const T_reader_image& memory, int area, std::vector<KeyboardReport>& reports) {
  int i = area;
  const int end = area + kSequenceAreaLength;
  // Separators and delays count as such just where a group may start; the byte after a modifier
  // byte is taken as a usage even if it equals one of them.
  while (i < end && memory[i] != kEmpty) {
    if (memory[i] == kSeparator || memory[i] == kDelay) {
      ++i;
      continue;
    }
    // A modifier byte with no usage behind it ends the sequence instead of typing half a group.
    if (i + 1 >= end || memory[i + 1] == kEmpty) return;
    Type({memory[i], memory[i + 1]}, reports);
    i += 2;
  }
}

// The longitudinal redundancy check of Track 2: the characters' 4-bit values XORed.
QChar Lrc(const QString& sent) {
  // For "125" this is 1 ^ 2 ^ 5 = 6, so "6" is added. Four bits keep the result between "0" and
  // "?", which all have a key.
  int lrc = 0;
  for (const QChar c : sent) lrc ^= (c.unicode() - u'0') & ((1 << kTrack2Bits) - 1);
  return QChar(static_cast<char16_t>(u'0' + lrc));
}

}  // namespace

std::optional<std::vector<KeyboardReport>> SwipeReports(const T_reader_image& memory,
                                                        const QString& track2, QString* error) {
  QString card = track2;
  if (card.startsWith(u';')) card.remove(0, 1);
  if (card.endsWith(u'?')) card.chop(1);
  // Checked before the memory is looked at, so a bad character is an error even when the card
  // would type nothing.
  for (const QChar c : card) {
    if (!KeyOfTrack2Character(c)) {
      *error = QStringLiteral("\"%1\" is not a Track 2 character (0 to 9, : ; < = > ?)").arg(c);
      return std::nullopt;
    }
  }
  std::vector<KeyboardReport> reports;
  const auto length = static_cast<int>(card.size());
  // An empty list means a valid card that types nothing, unlike the error above. Lengths equal to
  // either limit are accepted.
  if ((memory[kTrackMaskIndex] & kTrack2Bit) == 0 || length < memory[kMinCharsIndex] ||
      length > memory[kMaxCharsIndex])
    return reports;
  // With position 1 and count 3, "12345" sends "234"; a count past the end sends what is left.
  QString sent = card.mid(memory[kFromPosIndex], memory[kCharsToSendIndex]);
  if ((memory[kChecksumIndex] & kChecksumBits) != 0) sent += Lrc(sent);
  TypeSequence(memory, kPreambleArea, reports);
  for (const QChar c : sent) {
    if (const std::optional<Key> key = KeyOfTrack2Character(c)) Type(*key, reports);
  }
  TypeSequence(memory, kPostambleArea, reports);
  return reports;
}
