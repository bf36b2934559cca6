/*
 * Names a key event in steps: PlaceOf turns the event into a keycode and the keysym typed,
 * UsKeysym looks that keycode up in the US layout, and NameOfKeysym tries the table's words, then
 * a single character, then xkbcommon's own name. An event without a scan code is first mapped from
 * Qt's key code to a keysym and from there to a keycode. PressedKeyName and UsKeyText share this
 * path but differ in level: the name ignores Shift, the text follows it.
 */
#include "keyboard/key_names.h"

#include <xkbcommon/xkbcommon.h>

#include <QChar>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>

#include "keyboard/keyboard_layout.h"
#include "keys/key_table.h"

namespace {

constexpr char16_t kFirstVisibleAscii = 0x21;
constexpr char16_t kLastVisibleAscii = 0x7E;
constexpr char16_t kSpace = 0x20;
constexpr int kKeysymNameBufferSize = 64;

bool IsVisibleAscii(char32_t code) {
  return code >= kFirstVisibleAscii && code <= kLastVisibleAscii;
}

// Keysyms of the keys that the key table names by a word.
QString TableNameOfKeysym(uint32_t keysym) {
  static const QHash<uint32_t, QString> names = {
      {XKB_KEY_Return, QStringLiteral("Enter")},   {XKB_KEY_KP_Enter, QStringLiteral("Enter")},
      {XKB_KEY_Tab, QStringLiteral("Tab")},        {XKB_KEY_ISO_Left_Tab, QStringLiteral("Tab")},
      {XKB_KEY_BackSpace, QStringLiteral("Back")}, {XKB_KEY_Escape, QStringLiteral("Esc")},
      {XKB_KEY_Insert, QStringLiteral("Ins")},     {XKB_KEY_KP_Insert, QStringLiteral("Ins")},
      {XKB_KEY_Delete, QStringLiteral("Del")},     {XKB_KEY_KP_Delete, QStringLiteral("Del")},
      {XKB_KEY_Home, QStringLiteral("Home")},      {XKB_KEY_KP_Home, QStringLiteral("Home")},
      {XKB_KEY_End, QStringLiteral("End")},        {XKB_KEY_KP_End, QStringLiteral("End")},
      {XKB_KEY_Prior, QStringLiteral("PgUp")},     {XKB_KEY_KP_Prior, QStringLiteral("PgUp")},
      {XKB_KEY_Next, QStringLiteral("PgDn")},      {XKB_KEY_KP_Next, QStringLiteral("PgDn")},
      {XKB_KEY_Left, QStringLiteral("Left")},      {XKB_KEY_KP_Left, QStringLiteral("Left")},
      {XKB_KEY_Right, QStringLiteral("Right")},    {XKB_KEY_KP_Right, QStringLiteral("Right")},
      {XKB_KEY_Up, QStringLiteral("Up")},          {XKB_KEY_KP_Up, QStringLiteral("Up")},
      {XKB_KEY_Down, QStringLiteral("Down")},      {XKB_KEY_KP_Down, QStringLiteral("Down")},
      {XKB_KEY_Shift_L, QStringLiteral("Shift")},  {XKB_KEY_Shift_R, QStringLiteral("Shift")},
      {XKB_KEY_Control_L, QStringLiteral("Ctrl")}, {XKB_KEY_Control_R, QStringLiteral("Ctrl")},
      {XKB_KEY_Alt_L, QStringLiteral("Alt")},      {XKB_KEY_Alt_R, QStringLiteral("Alt")},
      {XKB_KEY_space, QStringLiteral("Space")},    {XKB_KEY_KP_Space, QStringLiteral("Space")},
  };
  // The keysyms of F1 to F12 are consecutive, so F5 lies 4 above F1 and gives "F5".
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F12)
    return QStringLiteral("F%1").arg(keysym - XKB_KEY_F1 + 1);
  return names.value(keysym);
}

// Letters, digits and punctuation that the key table has as an unshifted key are named by their
// character; a character that the table types with Shift is another key's.
QString CharacterNameOfKeysym(uint32_t keysym) {
  // Keypad keysyms convert to characters too, so the keypad's 7 gets the same name as the 7 of the
  // digit row.
  const char32_t code = xkb_keysym_to_utf32(keysym);
  if (!IsVisibleAscii(code)) return {};
  const QChar character(static_cast<char16_t>(code));
  if (character.isLetterOrNumber()) return character.toLower();
  const uint8_t entry = FindKey(QByteArray(1, static_cast<char>(code)));
  if (entry != 0 && KeyTableEntry(entry).shift == 0) return character;
  return {};
}

QString KeysymName(uint32_t keysym) {
  char name[kKeysymNameBufferSize] = {};
  // A result of zero or less means no name. XKB_KEY_NoSymbol does have one, the word "NoSymbol",
  // so NameOfPlace must rule it out before it comes here.
  if (xkb_keysym_get_name(keysym, name, sizeof name) <= 0) return {};
  return QString::fromLatin1(name);
}

QString NameOfKeysym(uint32_t keysym) {
  // The order matters: xkbcommon has a name for nearly every keysym, such as "Return" or
  // "semicolon", and asked first it would hide the table's "Enter" and the plain character.
  if (QString name = TableNameOfKeysym(keysym); !name.isEmpty()) return name;
  if (QString name = CharacterNameOfKeysym(keysym); !name.isEmpty()) return name;
  return KeysymName(keysym);
}

uint32_t KeypadKeysym(int key) {
  static const QHash<int, uint32_t> keysyms = {
      {Qt::Key_Slash, XKB_KEY_KP_Divide},   {Qt::Key_Asterisk, XKB_KEY_KP_Multiply},
      {Qt::Key_Minus, XKB_KEY_KP_Subtract}, {Qt::Key_Plus, XKB_KEY_KP_Add},
      {Qt::Key_Period, XKB_KEY_KP_Decimal}, {Qt::Key_Comma, XKB_KEY_KP_Separator},
      {Qt::Key_Enter, XKB_KEY_KP_Enter}};
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return XKB_KEY_KP_0 + static_cast<uint32_t>(key - Qt::Key_0);
  return keysyms.value(key, XKB_KEY_NoSymbol);
}

// The keysym of a key that the program sends itself, which carries only Qt's key code.
uint32_t KeysymOfQtKey(int key, Qt::KeyboardModifiers modifiers) {
  static const QHash<int, uint32_t> keysyms = {
      {Qt::Key_Return, XKB_KEY_Return},
      {Qt::Key_Enter, XKB_KEY_KP_Enter},
      {Qt::Key_Tab, XKB_KEY_Tab},
      {Qt::Key_Backtab, XKB_KEY_ISO_Left_Tab},
      {Qt::Key_Backspace, XKB_KEY_BackSpace},
      {Qt::Key_Escape, XKB_KEY_Escape},
      {Qt::Key_Insert, XKB_KEY_Insert},
      {Qt::Key_Delete, XKB_KEY_Delete},
      {Qt::Key_Home, XKB_KEY_Home},
      {Qt::Key_End, XKB_KEY_End},
      {Qt::Key_PageUp, XKB_KEY_Prior},
      {Qt::Key_PageDown, XKB_KEY_Next},
      {Qt::Key_Left, XKB_KEY_Left},
      {Qt::Key_Right, XKB_KEY_Right},
      {Qt::Key_Up, XKB_KEY_Up},
      {Qt::Key_Down, XKB_KEY_Down},
      {Qt::Key_Shift, XKB_KEY_Shift_L},
      {Qt::Key_Control, XKB_KEY_Control_L},
      {Qt::Key_Alt, XKB_KEY_Alt_L},
      {Qt::Key_AltGr, XKB_KEY_Alt_R},
      {Qt::Key_Meta, XKB_KEY_Super_L},
      {Qt::Key_Menu, XKB_KEY_Menu},
      {Qt::Key_Pause, XKB_KEY_Pause},
      {Qt::Key_Print, XKB_KEY_Print},
      {Qt::Key_CapsLock, XKB_KEY_Caps_Lock},
      {Qt::Key_NumLock, XKB_KEY_Num_Lock},
      {Qt::Key_ScrollLock, XKB_KEY_Scroll_Lock},
  };
  // Qt gives a keypad digit the same key code as the digit row, and the modifier alone tells them
  // apart, so this comes before the general lookups. Keypad keys without an entry, such as the
  // arrows, go on to the map below.
  if (modifiers.testFlag(Qt::KeypadModifier))
    if (const uint32_t keysym = KeypadKeysym(key); keysym != XKB_KEY_NoSymbol) return keysym;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
    return XKB_KEY_F1 + static_cast<uint32_t>(key - Qt::Key_F1);
  // Qt's codes for special keys lie above the last Unicode code point, so those missing from the
  // map cannot pass for characters below. Qt::Key_A, 0x41, is lowered to 0x61 and gives the keysym
  // of "a".
  if (const auto found = keysyms.constFind(key); found != keysyms.cend()) return *found;
  // Keys of characters carry the character's upper-case code.
  if (key >= kSpace && key <= QChar::LastValidCodePoint)
    return xkb_utf32_to_keysym(QChar::toLower(static_cast<char32_t>(key)));
  return XKB_KEY_NoSymbol;
}

bool IsNumLockedKeypadKeysym(uint32_t keysym) {
  return (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9) || keysym == XKB_KEY_KP_Decimal ||
         keysym == XKB_KEY_KP_Separator;
}

// The keycode of the key's place and the keysym the layout in use gave it.
struct KeyPlace {
  // Zero means that no place is known; UsKeysym then falls back to typed_keysym.
  uint32_t keycode = 0;
  uint32_t typed_keysym = XKB_KEY_NoSymbol;
};

KeyPlace PlaceOf(const QKeyEvent& event) {
  if (event.nativeScanCode() != 0) return {event.nativeScanCode(), event.nativeVirtualKey()};
  const uint32_t keysym = KeysymOfQtKey(event.key(), event.modifiers());
  return {UsKeyboardLayout().KeycodeCarrying(keysym), keysym};
}

// The keysym of the key's place on a US keyboard; the keypad as Num Lock has it (digits when
// they type digits). Without a place, the keysym the key typed.
uint32_t UsKeysym(const KeyPlace& place, bool shifted) {
  if (place.keycode == 0) return place.typed_keysym;
  // Level 0 is the plain key and level 1 the shifted one, where the US layout has the keypad's
  // digits. A keypad key that typed KP_7 is thus read at level 1 and named "7"; with Num Lock off
  // it typed KP_Home, is read at level 0 and named "Home".
  const uint32_t level = shifted || IsNumLockedKeypadKeysym(place.typed_keysym) ? 1 : 0;
  return UsKeyboardLayout().Keysym(place.keycode, level);
}

QString NameOfPlace(const KeyPlace& place) {
  // Always asks for the unshifted level, so Shift with the 1 key is still named "1", not "!".
  if (const uint32_t keysym = UsKeysym(place, false); keysym != XKB_KEY_NoSymbol)
    return NameOfKeysym(keysym);
  return UsKeyboardLayout().PlaceName(place.keycode);
}

QString PlatformKeyName(int key) {
  if (key == 0 || key == Qt::Key_unknown) return {};
  return QKeySequence(key).toString(QKeySequence::NativeText);
}

// A name stands between brackets in a sequence text, which is stored in code page 1255.
bool IsUsableName(const QString& name) {
  // A bracket inside the name would end the bracketed key early when the text is read back. One
  // character outside printable ASCII refuses the whole name, and an empty name passes.
  for (const QChar character : name) {
    const char16_t code = character.unicode();
    if (code < kSpace || code > kLastVisibleAscii || code == u'<' || code == u'>') return false;
  }
  return true;
}

}  // namespace

QString UsKeyText(const QKeyEvent& event) {
  const bool shifted = event.modifiers().testFlag(Qt::ShiftModifier);
  // On a French layout the key at the US Q place types "a", yet its keycode gives "q" here, or "Q"
  // with Shift.
  return KeyboardLayout::TextOf(UsKeysym(PlaceOf(event), shifted));
}

QString PressedKeyName(const QKeyEvent& event) {
  QString name = NameOfPlace(PlaceOf(event));
  // Qt's own name for the key is the last resort. It may be in the user's language, so the check
  // below also covers it.
  if (name.isEmpty()) name = PlatformKeyName(event.key());
  // The whole name is checked before it is cut to length. An empty result makes CapturedKeyText
  // add no text for the key.
  return IsUsableName(name) ? name.left(kMaxKeyNameLength) : QString();
}
