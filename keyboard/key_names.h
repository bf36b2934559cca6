#pragma once

#include <QString>

class QKeyEvent;

// Names of bracketed keys in sequence texts are at most this long.
constexpr int kMaxKeyNameLength = 19;

// The name of a pressed key, by its position: what the key at that place is called on a US
// keyboard, whatever layout the user has set, because the reader is a keyboard that sends key
// positions. Real keys carry their keycode; keys the program sends itself are keys of a US
// keyboard. The name is the key table's name where the table has the key (letters in lower case,
// digits, unshifted punctuation, "Enter", "Tab", "Ctrl", "F5", ...), else a name that names no
// reader key ("less" for the extra key of 105-key boards, "Pause"). Printable ASCII only, at most
// 19 characters; empty for a key without a name.
QString PressedKeyName(const QKeyEvent& event);

// The text that the key, with the event's Shift state, types on a US keyboard: "a" or "A" for the
// A key, "!" for Shift with the 1 key. Empty for a key that types none.
QString UsKeyText(const QKeyEvent& event);
