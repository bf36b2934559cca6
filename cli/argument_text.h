#pragma once

#include <QString>

// One argument of the command line as text. Qt holds file names as Unicode text, so a name that
// is not valid in the local encoding (UTF-8) cannot be held as it is: an existing file of such a
// name is handed over as the /proc/self/fd link of a descriptor opened on it (O_PATH, so that
// neither a FIFO nor a missing permission blocks here); opening that link opens the file.
QString ArgumentText(const char* argument);
