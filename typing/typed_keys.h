#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class TypingLayout;

// One key press of an encoded sequence as it lands on the receiving computer.
struct TypedKey {
  // What the preview shows: the character typed, "⏎" for Enter, "⇥" for Tab, "␣" for a space,
  // or the key's name in brackets when it types nothing ("[Esc]", "[Ctrl+a]").
  QString shown;
  // The characters it types: "\n" for Enter, "\t" for Tab, empty when it types nothing.
  QString typed;
  // The US layout shows something else for the same key and modifiers: what it shows there.
  bool differs = false;
  QString us_shown;
};

// The key presses of a sequence's reader bytes (key groups, lone modifiers; delay bytes and lone
// separators press nothing) on `layout`, each compared with the same press on `us`.
QList<TypedKey> TypedKeys(const QByteArray& encoded, const TypingLayout& layout,
                          const TypingLayout& us);

// The shown texts in the order they are typed, and the characters typed.
QString PreviewText(const QList<TypedKey>& keys);
QString TypedText(const QList<TypedKey>& keys);
