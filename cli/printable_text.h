#pragma once

#include <QString>

#include "setup/records.h"

// A short string from a file as the terminal may show it: each byte whose character does not
// print (control characters, the code page's direction marks, bytes it leaves undefined) is
// shown as \xHH, so that no file can drive the terminal.
QString PrintableShortStr(const ShortStr& field);
