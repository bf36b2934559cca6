/*
 * Checks a numbered key table from both sides: FindKey turns a name into an entry number, and that
 * number goes to KeyTableEntry for the code and shift or to KeyName for the name. Entry numbers
 * start at 1, so 0 means that nothing matched. The later tests cover text: FindModifier judges a
 * token by its front, and NextToken takes one token at a time off the text it is given until an
 * empty token marks the end.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include "keys/key_table.h"

namespace {

struct KeyCase {
  QByteArray name;
  uint8_t entry;
  uint8_t code;
  // Tells apart characters that share a code: "-" and "_" are both 0x2D, with shift 0 and 1.
  uint8_t shift;
};

TEST(KeyTableTest, FindKeyReturnsTheFirstEntryOfEachName) {
  // "Pgup" (10) and "PgUp" (59) differ only in case and share code 0x4B, so a lookup that ignored
  // case would return 10 for both.
  const KeyCase cases[] = {
      {"Shift", 1, 0xE1, 0},  {"Ctrl", 2, 0xE0, 0},   {"Alt", 3, 0xE2, 0},    {"delay", 4, 0x66, 0},
      {"Back", 5, 0x2A, 0},   {"Tab", 6, 0x2B, 0},    {"Esc", 7, 0x29, 0},    {"Ins", 8, 0x49, 0},
      {"Home", 9, 0x4A, 0},   {"Pgup", 10, 0x4B, 0},  {"Del", 11, 0x4C, 0},   {"End", 12, 0x4D, 0},
      {"PgDn", 13, 0x4E, 0},  {"Up", 14, 0x52, 0},    {"Left", 15, 0x50, 0},  {"Down", 16, 0x51, 0},
      {"Right", 17, 0x4F, 0}, {"Enter", 18, 0x28, 0}, {"Space", 22, 0x2C, 0}, {"-", 23, 0x2D, 0},
      {"\\", 27, 0x31, 0},    {"`", 30, 0x35, 0},     {"/", 33, 0x38, 0},     {"_", 34, 0x2D, 1},
      {"|", 38, 0x31, 1},     {"\"", 40, 0x34, 1},    {"<", 42, 0x36, 1},     {">", 43, 0x37, 1},
      {"?", 44, 0x38, 1},     {"F1", 45, 0x3A, 0},    {"F10", 54, 0x43, 0},   {"F12", 56, 0x45, 0},
      {"PgUp", 59, 0x4B, 0},  {"a", 67, 0x04, 0},     {"z", 92, 0x1D, 0},     {"A", 93, 0x04, 1},
      {"Z", 118, 0x1D, 1},    {"1", 119, 0x1E, 0},    {"0", 128, 0x27, 0},    {"!", 129, 0x1E, 1},
      {")", 138, 0x27, 1},
  };
  for (const KeyCase& key : cases) {
    SCOPED_TRACE(key.name.toStdString());
    const uint8_t found = FindKey(key.name);
    // The found entry is the index for the two checks below, so a wrong one ends the test here.
    ASSERT_EQ(found, key.entry);
    EXPECT_EQ(KeyTableEntry(found).code, key.code);
    EXPECT_EQ(KeyTableEntry(found).shift, key.shift);
  }
}

TEST(KeyTableTest, RangesRunInOrder) {
  for (int i = 0; i < 26; ++i) {
    const char lower = static_cast<char>('a' + i);
    const char upper = static_cast<char>('A' + i);
    EXPECT_EQ(FindKey(QByteArray(1, lower)), 67 + i) << lower;
    EXPECT_EQ(FindKey(QByteArray(1, upper)), 93 + i) << upper;
    // For i = 2 the letter is "c", entry 69, with code 0x06.
    EXPECT_EQ(KeyTableEntry(static_cast<uint8_t>(67 + i)).code, 0x04 + i) << lower;
  }
  // "0" comes last because its code follows that of "9": at i = 9 the entries are 128 and 138,
  // both with code 0x27.
  const QByteArray digits = "1234567890";
  const QByteArray shifted_digits = "!@#$%^&*()";
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(FindKey(digits.mid(i, 1)), 119 + i) << i;
    EXPECT_EQ(FindKey(shifted_digits.mid(i, 1)), 129 + i) << i;
    EXPECT_EQ(KeyTableEntry(static_cast<uint8_t>(129 + i)).code, 0x1E + i) << i;
  }
  for (int i = 0; i < 12; ++i) {
    const QByteArray name = "F" + QByteArray::number(i + 1);
    EXPECT_EQ(FindKey(name), 45 + i) << name.toStdString();
    EXPECT_EQ(KeyTableEntry(static_cast<uint8_t>(45 + i)).code, 0x3A + i) << i;
  }
}

TEST(KeyTableTest, DuplicateNamesAgreeAndTheTableEndsWithItsTerminator) {
  // Each pair is two entries with the same name, the lower number first. Entries 10 and 59 are no
  // such pair, since their names differ in case.
  const std::pair<uint8_t, uint8_t> duplicates[] = {{5, 20},  {6, 21},  {7, 19},  {8, 57},
                                                    {9, 58},  {11, 60}, {12, 61}, {13, 62},
                                                    {14, 66}, {15, 64}, {16, 65}, {17, 63}};
  for (const auto& [first, second] : duplicates) {
    SCOPED_TRACE(KeyName(first).toStdString());
    EXPECT_EQ(KeyName(first), KeyName(second));
    EXPECT_EQ(KeyTableEntry(first).code, KeyTableEntry(second).code);
    // The search stops at the first match, so the second entry is never returned for its name.
    EXPECT_EQ(FindKey(KeyName(second)), first);
  }
  for (uint8_t entry = 1; entry <= kKeyCount; ++entry) {
    // The int conversion prints the number; a uint8_t would be streamed as a character.
    EXPECT_FALSE(KeyName(entry).isEmpty()) << int{entry};
    EXPECT_NE(KeyTableEntry(entry).code, 0) << int{entry};
  }
  // One record past the last key can be read too: it has an empty name and code 0.
  EXPECT_TRUE(KeyName(kKeyCount + 1).isEmpty());
  EXPECT_EQ(KeyTableEntry(kKeyCount + 1).code, 0);
}

TEST(KeyTableTest, FindKeyFindsNothingForNamesOutsideTheTable) {
  // Names match whole and in exact case, without trimming. The empty name must give 0 rather than
  // the terminator's position, and the last case is one NUL byte, not an empty name.
  const QByteArray names[] = {
      "",      "Insert", "Delete", "Pause", "Backspace", " ",    "enter",
      "ENTER", "Ente",   "Enter ", "ctrl",  "\xE0",      "\x1A", QByteArray(1, '\0')};
  for (const QByteArray& name : names) EXPECT_EQ(FindKey(name), 0) << name.toHex().toStdString();
}

TEST(KeyTableTest, FindModifierMatchesTheFrontOfTheTokenCaseSensitively) {
  const std::pair<QByteArray, uint8_t> cases[] = {
      {"Shift", 1},     {"ShiftA", 1}, {"Shiftdelay", 1}, {"Ctrl", 2},     {"CtrlAltDel", 2},
      {"CtrlShift", 2}, {"Alt", 3},    {"AltF4", 3},      {"AltShift", 3}, {"Shif", 0},
      {"shift", 0},     {"CTRL", 0},   {"", 0},           {"xCtrl", 0},    {"Al", 0},
  };
  for (const auto& [token, modifier] : cases)
    EXPECT_EQ(FindModifier(token), modifier) << token.toStdString();
}

// Takes a copy because NextToken shortens the text it is given. The limit of 255 is longer than
// the texts passed here, so nothing is cut.
QList<QByteArray> Tokens(QByteArray text) {
  QList<QByteArray> tokens;
  QByteArray token;
  for (NextToken(text, 255, token); !token.isEmpty(); NextToken(text, 255, token))
    tokens.append(token);
  return tokens;
}

TEST(KeyTableTest, NextTokenSplitsTheNotation) {
  // A doubled bracket stands for one literal bracket, and "<" with no ">" after it is a token by
  // itself. Otherwise the first ">" closes the token, so "<a<b>c" gives "<a<b>" and "c".
  const std::pair<QByteArray, QList<QByteArray>> cases[] = {
      {"", {}},
      {"<Enter>", {"<Enter>"}},
      {"<Tab>a<Enter>", {"<Tab>", "a", "<Enter>"}},
      {"<<", {"<"}},
      {">>", {">"}},
      {"<<>", {"<", ">"}},
      {"<>>", {"<>", ">"}},
      {"<<<", {"<", "<"}},
      {">>>", {">", ">"}},
      {"<a", {"<", "a"}},
      {"<", {"<"}},
      {"abc>", {"a", "b", "c", ">"}},
      {"<a<b>c", {"<a<b>", "c"}},
      {"< >", {"< >"}},
      {"<CtrlA><>", {"<CtrlA>", "<>"}},
  };
  for (const auto& [text, tokens] : cases) EXPECT_EQ(Tokens(text), tokens) << text.toStdString();
}

TEST(KeyTableTest, NextTokenCutsTheRestToTheMaximumLength) {
  QByteArray text = "<<abcdef";
  QByteArray token;
  // The limit applies to what is left after the token: "<<" goes first, then "abcdef" is cut to
  // "abc". Cutting first would leave only "a".
  NextToken(text, 3, token);
  EXPECT_EQ(token, "<");
  EXPECT_EQ(text, "abc");
}

}  // namespace
