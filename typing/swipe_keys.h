#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// One key the reader pressed, by its position: the key's usage on the USB HID keyboard page (0
// for a key the reader cannot type, then told by its name) and the reader's modifier bits held
// while it was pressed. A modifier pressed and released alone is a key of its own, holding only
// its own bit (as the encoder writes "<Ctrl>").
struct SwipeKey {
  uint8_t usage = 0;
  uint8_t modifiers = 0;
  QString name;
  bool operator==(const SwipeKey& other) const {
    return usage == other.usage && modifiers == other.modifiers &&
           (usage != 0 || name == other.name);
  }
};

// The usage of a key named by its position as the capture names it ("a", "1", "Enter", "PgUp",
// "Shift"); 0 for a name that no reader key has.
uint8_t UsageOfKeyName(const QString& name);
// The key table's name of a usage, or its number in hex when the table lacks it.
QString KeyNameOfUsage(uint8_t usage);
SwipeKey SwipeKeyOfUsage(uint8_t usage, uint8_t modifiers);

// The keys that encoded sequence bytes press, in order; delay bytes and lone separators press
// nothing.
QList<SwipeKey> KeysOfEncodedSequence(const QByteArray& encoded);
// The reader's bytes for the keys that the reader can type, one key group each.
QByteArray EncodedKeys(const QList<SwipeKey>& keys);
// The keys in the sequence notation ("<Enter>", "A", "<Ctrla>"); a key the reader cannot type
// by its name in brackets.
QString KeysNotation(const QList<SwipeKey>& keys);

// Turns the presses and releases of keys, by their position names, into the reader's keys: a
// modifier held while another key is pressed belongs to that key; a modifier pressed and
// released with no key in between is a key itself.
class SwipeKeyCollector {
 public:
  void Press(const QString& name);
  void Release(const QString& name);
  const QList<SwipeKey>& Keys() const { return keys_; }
  void Clear();

 private:
  QList<SwipeKey> keys_;
  uint8_t held_ = 0;
  // Modifiers pressed with no other key since.
  uint8_t alone_ = 0;
};
