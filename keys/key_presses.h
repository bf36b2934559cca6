#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>

// One key the reader presses for an encoded sequence: the modifier byte sent with it and the
// key's usage code.
struct EncodedKeyPress {
  uint8_t modifiers = 0;
  uint8_t usage = 0;
};

// The keys of an encoded sequence in the order they are typed; separators and delays press
// nothing, and a modifier byte without its key at the end is dropped.
QList<EncodedKeyPress> EncodedKeyPresses(const QByteArray& encoded);
