#pragma once

#include <QString>
#include <QTest>
#include <QWindow>

// One key typed as a keyboard delivers it: modifiers go down first and up last, and the text is
// what the key types with them.
struct KeyStroke {
  Qt::Key key;
  QString text;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

inline void Type(QWindow* window, const KeyStroke& stroke) {
  QTest::sendKeyEvent(QTest::Click, window, stroke.key, stroke.text, stroke.modifiers);
}
