#pragma once

#include <QString>

// The items of the modifier choice beside the key list, in order.
enum KeySourceItem { kKeySourceNone = 0, kKeySourceCtrl, kKeySourceShift, kKeySourceAlt };

// The text "Add key" appends for the key list item `item` with the modifier choice `key_source`
// (0 to 3), or an empty text when no choice is made. Items the key table names otherwise, or
// that would clash with the brackets of the notation, are written so that they encode to the key
// they name; a key the notation cannot express is written so that it names no key.
QString AddedKeyText(int key_source, const QString& item);

// The text without its last key, exactly as the encoder reads the text into keys (tokens), at any
// length: the keys before it read as they did.
QString DeleteLastKey(const QString& text);
