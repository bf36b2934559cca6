#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The arguments of the command line as text. Qt holds file names as Unicode text, so a name that
// is not valid in the local encoding (UTF-8) cannot be held as it is: an existing file of such a
// name is handed over as the /proc/self/fd link of a descriptor opened on it (O_PATH, so that
// neither a FIFO nor a missing permission blocks here); opening that link opens the file. A name
// that no file has yet is held as the file module holds names (setup/file_name.h), so that the
// file is created under the very bytes given.
struct ArgumentTexts {
  QStringList args;
  // Each link or held name handed over, with the argument's own text: what an operand that is
  // text and not a file name (encode's) reads as, and how the name is shown.
  QHash<QString, QString> link_texts;
};

ArgumentTexts ReadArguments(int argc, const char* const* argv);
