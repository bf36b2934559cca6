#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>

// One key the reader can type: its name in the sequence notation (code page 1255 bytes), its
// usage ID on the USB HID keyboard page, and whether it is typed with Shift.
struct KeyEntry {
  const char* name;
  uint8_t code;
  uint8_t shift;
};

constexpr int kKeyCount = 138;
// Closes every key group of an encoded sequence.
constexpr uint8_t kKeySeparator = 0xF0;
// The table's "delay" entry: the reader pauses, no key is pressed.
constexpr uint8_t kDelayByte = 0x66;

// Entries are numbered from 1; kKeyTable[0] is entry 1. The entry after the last key is the
// terminator (empty name, code 0). Entries 1 to 3 are the modifiers Shift, Ctrl and Alt.
extern const std::array<KeyEntry, kKeyCount + 1> kKeyTable;

// The entry with the given number (1 to 139).
const KeyEntry& KeyTableEntry(uint8_t number);
QByteArray KeyName(uint8_t number);

// The number of the first entry whose name equals `name` exactly (case-sensitive), or 0.
uint8_t FindKey(const QByteArray& name);
// 1, 2 or 3 when `token` begins with "Shift", "Ctrl" or "Alt" (tested in this order), else 0.
uint8_t FindModifier(const QByteArray& token);
// Takes the next token of the notation off the front of `text` into `token` (empty when the text
// is empty); the rest of the text is cut to `max_length` bytes.
void NextToken(QByteArray& text, int max_length, QByteArray& token);

// How many bytes the token that starts at `from` takes (0 at the end of the text): two for "<<"
// (the character "<") and ">>" (">"), from a "<" up to and including the first ">" after it, else
// one.
qsizetype TokenLength(QByteArrayView text, qsizetype from);
