#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the command line of kardivo-setup asks for.
struct SetupCommandLine {
  // Set when the program ends at once (help, version, or an error): the status and the text for
  // standard output (status 0) or standard error.
  std::optional<int> exit_status;
  QString text;
  // One value per --emulate-reader switch (empty for the bare switch).
  QStringList emulated_readers;
  // The language --lang asks for ("he" or "en"); empty for the locale's.
  QString language;
  // The setup file to open once the window is up (absolute), or empty.
  QString setup_file;
};

// Parses the arguments, the program's name first. The switches are --help (-h), --version (-v)
// --lang=he|en and --emulate-reader[=FAULT@K,...], and at most one setup file; anything else is an
// error.
SetupCommandLine ParseSetupCommandLine(QStringList args);
