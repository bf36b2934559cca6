#pragma once

#include <QString>

// A message of the program in the user's language. Fixed messages are looked up whole; trailing
// padding, which sized the old message boxes, is left off a translated one. Messages composed
// around variable parts (file names, numbers, the system's reasons) are recognised by their shape
// and translated around those parts, which stay as they are (isolated in a right-to-left language,
// so that a path keeps its order). Other texts, and all texts when no translation is installed,
// come back unchanged.
QString TranslatedMessage(const QString& text);
