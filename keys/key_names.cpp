/*
 * Turns a key event into the name or the character that stands for it. PressedKeyName asks the
 * reader's names first, then the layout for a punctuation key, then the platform, moving on only
 * while the name is empty. PressedKeyCharacter takes a visible ASCII key code first, then the US
 * layout by scan code, then the event's own text.
 */
#include "keys/key_names.h"

#include <QChar>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>

#include "keys/keyboard_layout.h"

namespace {

constexpr char16_t kFirstVisibleAscii = 0x21;
constexpr char16_t kLastVisibleAscii = 0x7E;

// Keys the reader's key table names differently from the platform, or at all.
QString ReaderKeyName(int key) {
  // Qt reports Tab with Shift as Key_Backtab, so both codes must lead to the one name.
  static const QHash<int, QString> names = {
      {Qt::Key_Backspace, QStringLiteral("Back")}, {Qt::Key_Tab, QStringLiteral("Tab")},
      {Qt::Key_Backtab, QStringLiteral("Tab")},    {Qt::Key_Escape, QStringLiteral("Esc")},
      {Qt::Key_Return, QStringLiteral("Enter")},   {Qt::Key_Enter, QStringLiteral("Enter")},
      {Qt::Key_Insert, QStringLiteral("Ins")},     {Qt::Key_Delete, QStringLiteral("Del")},
      {Qt::Key_Home, QStringLiteral("Home")},      {Qt::Key_End, QStringLiteral("End")},
      {Qt::Key_PageUp, QStringLiteral("PgUp")},    {Qt::Key_PageDown, QStringLiteral("PgDn")},
      {Qt::Key_Left, QStringLiteral("Left")},      {Qt::Key_Right, QStringLiteral("Right")},
      {Qt::Key_Up, QStringLiteral("Up")},          {Qt::Key_Down, QStringLiteral("Down")},
      {Qt::Key_Shift, QStringLiteral("Shift")},    {Qt::Key_Control, QStringLiteral("Ctrl")},
      {Qt::Key_Alt, QStringLiteral("Alt")},        {Qt::Key_Space, QStringLiteral("Space")},
  };
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
    return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
  // Letter and digit keys are named by their unshifted character, as the key table has them.
  if (key < 0x80 && QChar(key).isLetterOrNumber()) return QChar(key).toLower();
  // An unlisted key, F13 for instance, gives an empty string, which sends PressedKeyName on to its
  // next source.
  return names.value(key);
}

bool IsVisibleAscii(int code) { return code >= kFirstVisibleAscii && code <= kLastVisibleAscii; }

// The character that a punctuation key carries without Shift.
QString PunctuationKeyName(const QKeyEvent& event) {
  // Call this only after IsPunctuationKey has accepted the event: without a visible key code, the
  // fallback below reads text().at(0), which needs a text that is not empty.
  if (event.nativeScanCode() != 0) {
    const QString on_key =
        SessionKeyboardLayout().UnshiftedText(event.nativeScanCode(), event.nativeVirtualKey());
    if (!on_key.isEmpty()) return on_key;
  }
  // Keys the program sends itself carry no keycode: they are keys of a US keyboard.
  const char32_t typed =
      IsVisibleAscii(event.key()) ? char32_t(event.key()) : char32_t(event.text().at(0).unicode());
  return UsKeyboardLayout().UnshiftedTextOfKeyTyping(typed);
}

bool IsPunctuationKey(const QKeyEvent& event) {
  // A visible key code decides alone; the text counts only for other codes.
  if (IsVisibleAscii(event.key())) return IsAsciiPunctuation(QChar(event.key()));
  return event.text().size() == 1 && IsAsciiPunctuation(event.text().at(0));
}

QString PlatformKeyName(int key) {
  if (key == 0 || key == Qt::Key_unknown) return {};
  return QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace

bool IsAsciiPunctuation(QChar character) {
  const char16_t code = character.unicode();
  // The range holds 94 codes; less 10 digits and 52 letters, 32 remain.
  return IsVisibleAscii(code) && !character.isLetterOrNumber();
}

QString PressedKeyName(const QKeyEvent& event) {
  QString name = ReaderKeyName(event.key());
  if (name.isEmpty() && IsPunctuationKey(event)) name = PunctuationKeyName(event);
  if (name.isEmpty()) name = PlatformKeyName(event.key());
  return name.left(kMaxKeyNameLength);
}

QString PressedKeyCharacter(const QKeyEvent& event) {
  // Key_A is 0x41, so it gives "a" with or without Shift.
  if (IsVisibleAscii(event.key())) return QChar(event.key()).toLower();
  if (event.nativeScanCode() != 0) {
    // A Cyrillic letter's key code is outside ASCII; typed on keycode 38, it gives the "a" of that
    // US key.
    const QString latin = UsKeyboardLayout().UnshiftedText(event.nativeScanCode());
    if (latin.size() == 1 && IsVisibleAscii(latin.at(0).unicode())) return latin;
  }
  return event.text().toLower();
}
