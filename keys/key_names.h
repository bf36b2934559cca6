#pragma once

#include <QString>

class QChar;
class QKeyEvent;

// Names of bracketed keys in sequence texts are at most this long.
constexpr int kMaxKeyNameLength = 19;

// The 32 ASCII punctuation characters (0x21 to 0x2F, 0x3A to 0x40, 0x5B to 0x60, 0x7B to 0x7E).
bool IsAsciiPunctuation(QChar character);

// The name of a pressed key, as it stands between the brackets of a sequence text: the reader's
// key-table name where the key has one (so that the text programs the key that was pressed), the
// character a punctuation key carries without Shift in the keyboard layout in use, otherwise the
// platform's name. At most 19 characters; empty for a key without a name.
QString PressedKeyName(const QKeyEvent& event);

// The character that stands for a key typing a character: letters in lower case whatever Shift or
// Caps Lock, digits as digits (keypad digits included), a letter of another alphabet as the Latin
// letter of its key where the key is known.
QString PressedKeyCharacter(const QKeyEvent& event);
