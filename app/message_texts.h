#pragma once

#include <QString>

// A fixed message of the program in the user's language. Trailing padding, which sized the old
// message boxes, is left off a translated message; other texts (those naming files or devices)
// and texts without a translation come back as they are.
QString TranslatedMessage(const QString& text);
