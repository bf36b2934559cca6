#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The arguments of the command line as text. Qt holds file names as Unicode text, so a name that
// is not valid in the local encoding (UTF-8) cannot be held as it is: an existing file of such a
// name is handed over as the /proc/self/fd link of a descriptor opened on it (O_PATH, so that
// neither a FIFO nor a missing permission blocks here); opening that link opens the file.
struct ArgumentTexts {
  QStringList args;
  // Each link handed over, with the argument's own text: what an operand that is text and not a
  // file name (encode's) reads as, the same as when no such file exists.
  QHash<QString, QString> link_texts;
};

ArgumentTexts ReadArguments(int argc, const char* const* argv);
