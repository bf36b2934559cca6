/*
 * Works out what encoded key bytes type on a layout and how to show it. TypedKeys runs each press
 * through Press twice, on the chosen layout and on the US one, and marks the keys whose shown text
 * differs. A key carries two texts: `shown` makes something visible of each press, while `typed`
 * holds only the characters entered and is empty for shortcuts. PreviewText and TypedText join the
 * one or the other.
 */
#include "typing/typed_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdint>

#include "keys/key_presses.h"
#include "keys/key_table.h"
#include "typing/typing_layout.h"

namespace {

constexpr uint8_t kFirstModifierKey = 0xE0;
constexpr uint8_t kLastModifierKey = 0xE2;
// Visible signs for Enter, Tab and space, which would otherwise leave nothing to see in the
// preview.
constexpr char16_t kReturnSymbol = u'\u23CE';
constexpr char16_t kTabSymbol = u'\u21E5';
constexpr char16_t kSpaceSymbol = u'\u2423';

// The key's name as a sequence writes it: from the key table's last entry back, so that "PgUp"
// comes before the table's older "Pgup", as the sequence notation reads it.
QString ReaderKeyName(uint8_t usage) {
  for (int number = kKeyCount; number >= 1; --number) {
    const KeyEntry& entry = KeyTableEntry(static_cast<uint8_t>(number));
    if (entry.code == usage && entry.shift == 0) return QString::fromLatin1(entry.name);
  }
  return QStringLiteral("0x") + QString::number(usage, 16).toUpper().rightJustified(2, u'0');
}

// The order is fixed, so equal modifiers give equal text when TypedKeys compares two layouts.
QString ModifierNames(uint8_t modifiers) {
  QString names;
  if ((modifiers & kReaderCtrl) != 0) names += QStringLiteral("Ctrl+");
  if ((modifiers & kReaderAlt) != 0) names += QStringLiteral("Alt+");
  if ((modifiers & kReaderShift) != 0) names += QStringLiteral("Shift+");
  return names;
}

// Leaves us_shown and differs for TypedKeys to fill in.
TypedKey Shown(const QString& shown, const QString& typed) {
  TypedKey key;
  key.shown = shown;
  key.typed = typed;
  return key;
}

// Rejects empty text and control characters, such as that of Escape. A space passes, so Press has
// to deal with it separately.
bool IsPrintable(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

TypedKey Press(const TypingLayout& layout, uint8_t modifiers, uint8_t usage) {
  if (usage >= kFirstModifierKey && usage <= kLastModifierKey) {
    const uint8_t own = usage == kFirstModifierKey  ? kReaderCtrl
                        : usage == kLastModifierKey ? kReaderAlt
                                                    : kReaderShift;
    // The key's own bit is taken out, so that a lone Ctrl is not shown as Ctrl held with Ctrl.
    const QString names = ModifierNames(modifiers & ~own);
    return Shown(u'[' + names + ReaderKeyName(usage) + u']', QString());
  }
  const KeyResult result = layout.Press(usage, modifiers);
  // Shift alone does not make a shortcut: it only picks another character.
  const bool shortcut = (modifiers & (kReaderCtrl | kReaderAlt)) != 0;
  if (!shortcut) {
    // Enter, Tab and space are tested before IsPrintable, which would refuse the control
    // characters and show the space as a bare blank.
    if (result.keysym == XKB_KEY_Return || result.keysym == XKB_KEY_KP_Enter)
      return Shown(QString(kReturnSymbol), QStringLiteral("\n"));
    if (result.keysym == XKB_KEY_Tab) return Shown(QString(kTabSymbol), QStringLiteral("\t"));
    if (result.text == QStringLiteral(" "))
      return Shown(QString(kSpaceSymbol), QStringLiteral(" "));
    if (IsPrintable(result.text)) return Shown(result.text, result.text);
  }
  // A shortcut is named by what its key carries on this layout, Shift included in the character.
  const KeyResult plain = shortcut ? layout.Press(usage, modifiers & kReaderShift) : result;
  QString key;
  uint8_t named_modifiers = modifiers;
  if (plain.dead) {
    key = plain.keysym_name;
  } else if (IsPrintable(plain.text) && plain.text != QStringLiteral(" ")) {
    key = plain.text;
    // On the US layout, Ctrl+Shift+2 is shown as [Ctrl+@]: the @ already implies Shift. A dead key
    // or a key shown by its name keeps Shift in the list.
    named_modifiers &= ~kReaderShift;
  } else {
    // For keys such as F1, and for space in a shortcut, where a blank after "Ctrl+" would be hard
    // to see.
    key = ReaderKeyName(usage);
  }
  return Shown(u'[' + ModifierNames(named_modifiers) + key + u']', QString());
}

}  // namespace

QList<TypedKey> TypedKeys(const QByteArray& encoded, const TypingLayout& layout,
                          const TypingLayout& us) {
  QList<TypedKey> keys;
  for (const EncodedKeyPress& press : EncodedKeyPresses(encoded)) {
    TypedKey key = Press(layout, press.modifiers, press.usage);
    key.us_shown = Press(us, press.modifiers, press.usage).shown;
    // Compares the shown text, so a shortcut that lands on another letter counts as different
    // although it types nothing.
    key.differs = key.shown != key.us_shown;
    keys << key;
  }
  return keys;
}

QString PreviewText(const QList<TypedKey>& keys) {
  QString text;
  for (const TypedKey& key : keys) text += key.shown;
  return text;
}

// For a, Enter and Ctrl+c this gives "a" and a line break; the shortcut adds nothing, though
// PreviewText shows it.
QString TypedText(const QList<TypedKey>& keys) {
  QString text;
  for (const TypedKey& key : keys) text += key.typed;
  return text;
}
