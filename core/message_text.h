#pragma once

#include <QString>

// Messages are put into the user's language where they are composed: each text is written once,
// inside QCoreApplication::translate("Messages", ...) or QT_TRANSLATE_NOOP("Messages", ...), so
// that lupdate finds it there. The window program installs the translation; the command-line tool
// installs none and so speaks English.

// A part of a message that is not the program's own words (a file name, a device path, a number,
// the system's reason). When the installed translation reads right to left the part is isolated,
// so that its own first letter decides its order and a path's slashes stay where they belong;
// otherwise it is returned unchanged.
QString IsolatedText(const QString& text);

// A fixed message (marked with QT_TRANSLATE_NOOP in the "Messages" context) whose English text
// ends in `padding` spaces, which sized the old message boxes; a translation leaves them off.
QString PaddedMessage(const char* source, int padding);
