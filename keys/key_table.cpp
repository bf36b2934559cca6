/*
 * Maps key names to key codes and cuts sequence text into the tokens to be looked up. The
 * functions share one constant table and pass around 1-based entry numbers, with 0 for "not
 * found", so a lookup result must be tested before it goes to KeyTableEntry or KeyName. NextToken
 * relies on TokenLength for where a token ends and leaves the brackets on it.
 */
#include "keys/key_table.h"

// Order matters: the first three positions are fixed for FindModifier, and of two equal names
// FindKey returns the earlier, so "Esc" gives 7 and not 19.
const std::array<KeyEntry, kKeyCount + 1> kKeyTable = {{
    {"Shift", 0xE1, 0},
    {"Ctrl", 0xE0, 0},
    {"Alt", 0xE2, 0},
    {"delay", 0x66, 0},
    {"Back", 0x2A, 0},
    {"Tab", 0x2B, 0},
    {"Esc", 0x29, 0},
    {"Ins", 0x49, 0},
    {"Home", 0x4A, 0},
    {"Pgup", 0x4B, 0},
    {"Del", 0x4C, 0},
    {"End", 0x4D, 0},
    {"PgDn", 0x4E, 0},
    {"Up", 0x52, 0},
    {"Left", 0x50, 0},
    {"Down", 0x51, 0},
    {"Right", 0x4F, 0},
    {"Enter", 0x28, 0},
    {"Esc", 0x29, 0},
    {"Back", 0x2A, 0},
    {"Tab", 0x2B, 0},
    {"Space", 0x2C, 0},
    // Punctuation, unshifted then shifted.
    {"-", 0x2D, 0},
    {"=", 0x2E, 0},
    {"[", 0x2F, 0},
    {"]", 0x30, 0},
    {"\\", 0x31, 0},
    {";", 0x33, 0},
    {"'", 0x34, 0},
    {"`", 0x35, 0},
    {",", 0x36, 0},
    {".", 0x37, 0},
    {"/", 0x38, 0},
    {"_", 0x2D, 1},
    {"+", 0x2E, 1},
    {"{", 0x2F, 1},
    {"}", 0x30, 1},
    {"|", 0x31, 1},
    {":", 0x33, 1},
    {"\"", 0x34, 1},
    {"~", 0x35, 1},
    {"<", 0x36, 1},
    {">", 0x37, 1},
    {"?", 0x38, 1},
    {"F1", 0x3A, 0},
    {"F2", 0x3B, 0},
    {"F3", 0x3C, 0},
    {"F4", 0x3D, 0},
    {"F5", 0x3E, 0},
    {"F6", 0x3F, 0},
    {"F7", 0x40, 0},
    {"F8", 0x41, 0},
    {"F9", 0x42, 0},
    {"F10", 0x43, 0},
    {"F11", 0x44, 0},
    {"F12", 0x45, 0},
    {"Ins", 0x49, 0},
    {"Home", 0x4A, 0},
    {"PgUp", 0x4B, 0},
    {"Del", 0x4C, 0},
    {"End", 0x4D, 0},
    {"PgDn", 0x4E, 0},
    {"Right", 0x4F, 0},
    {"Left", 0x50, 0},
    {"Down", 0x51, 0},
    {"Up", 0x52, 0},
    {"a", 0x04, 0},
    {"b", 0x05, 0},
    {"c", 0x06, 0},
    {"d", 0x07, 0},
    {"e", 0x08, 0},
    {"f", 0x09, 0},
    {"g", 0x0A, 0},
    {"h", 0x0B, 0},
    {"i", 0x0C, 0},
    {"j", 0x0D, 0},
    {"k", 0x0E, 0},
    {"l", 0x0F, 0},
    {"m", 0x10, 0},
    {"n", 0x11, 0},
    {"o", 0x12, 0},
    {"p", 0x13, 0},
    {"q", 0x14, 0},
    {"r", 0x15, 0},
    {"s", 0x16, 0},
    {"t", 0x17, 0},
    {"u", 0x18, 0},
    {"v", 0x19, 0},
    {"w", 0x1A, 0},
    {"x", 0x1B, 0},
    {"y", 0x1C, 0},
    {"z", 0x1D, 0},
    {"A", 0x04, 1},
    {"B", 0x05, 1},
    {"C", 0x06, 1},
    {"D", 0x07, 1},
    {"E", 0x08, 1},
    {"F", 0x09, 1},
    {"G", 0x0A, 1},
    {"H", 0x0B, 1},
    {"I", 0x0C, 1},
    {"J", 0x0D, 1},
    {"K", 0x0E, 1},
    {"L", 0x0F, 1},
    {"M", 0x10, 1},
    {"N", 0x11, 1},
    {"O", 0x12, 1},
    {"P", 0x13, 1},
    {"Q", 0x14, 1},
    {"R", 0x15, 1},
    {"S", 0x16, 1},
    {"T", 0x17, 1},
    {"U", 0x18, 1},
    {"V", 0x19, 1},
    {"W", 0x1A, 1},
    {"X", 0x1B, 1},
    {"Y", 0x1C, 1},
    {"Z", 0x1D, 1},
    {"1", 0x1E, 0},
    {"2", 0x1F, 0},
    {"3", 0x20, 0},
    {"4", 0x21, 0},
    {"5", 0x22, 0},
    {"6", 0x23, 0},
    {"7", 0x24, 0},
    {"8", 0x25, 0},
    {"9", 0x26, 0},
    {"0", 0x27, 0},
    {"!", 0x1E, 1},
    {"@", 0x1F, 1},
    {"#", 0x20, 1},
    {"$", 0x21, 1},
    {"%", 0x22, 1},
    {"^", 0x23, 1},
    {"&", 0x24, 1},
    {"*", 0x25, 1},
    {"(", 0x26, 1},
    {")", 0x27, 1},
    {"", 0x00, 0},
}};

// Number 0 wraps to a huge unsigned index, so at() throws std::out_of_range for it, as it does for
// numbers above 139.
const KeyEntry& KeyTableEntry(uint8_t number) { return kKeyTable.at(number - 1u); }

QByteArray KeyName(uint8_t number) { return QByteArray(KeyTableEntry(number).name); }

uint8_t FindKey(const QByteArray& name) {
  // An empty name would otherwise match the terminator and come back as 139.
  if (name.isEmpty()) return 0;
  for (std::size_t i = 0; i < kKeyTable.size(); ++i) {
    if (name == kKeyTable[i].name) return static_cast<uint8_t>(i + 1);
    if (kKeyTable[i].code == 0) return 0;
  }
  return 0;
}

uint8_t FindModifier(const QByteArray& token) {
  // Only the beginning is compared, so "Ctrl" and "CtrlA" both give 2; the rest of the token is
  // left to the caller.
  for (uint8_t number = 1; number <= 3; ++number) {
    if (token.startsWith(KeyName(number))) return number;
  }
  return 0;
}

qsizetype TokenLength(QByteArrayView text, qsizetype from) {
  const qsizetype rest = text.size() - from;
  if (rest <= 0) return 0;
  const char first = text[from];
  // Tested before the bracket search, so "<<>" reads as "<<" and then ">", not as one bracketed
  // token.
  if (rest >= 2 && (first == '<' || first == '>') && text[from + 1] == first) return 2;
  if (first == '<') {
    const qsizetype close = text.indexOf('>', from + 1);
    // "<Tab>" takes 4 - 0 + 1 = 5 bytes. Without a closing bracket the "<" is a token of its own,
    // and "Tab" is then read letter by letter.
    return close < 0 ? 1 : close - from + 1;
  }
  return 1;
}

void NextToken(QByteArray& text, int max_length, QByteArray& token) {
  const qsizetype taken = TokenLength(text, 0);
  // "<<" and ">>" stand for the single character.
  token = taken == 2 && text[0] == text[1] ? text.left(1) : text.left(taken);
  text = text.mid(taken).left(max_length);
}
