#pragma once

#include <QCommandLineParser>
#include <QString>
#include <optional>

class ReaderProgramming;

// The setup a command writes or checks: a setup file (the defaults without one) and, with
// --fixed N, fixed setup N instead of the custom setup.
void AddSetupChoiceOptions(QCommandLineParser& parser);
// Loads the chosen setup into the setup record and sets the custom-mode flag. Returns the item
// index of the fixed setup (-1 for the custom setup), or the exit status when the choice is
// refused (the reason printed).
struct SetupChoice {
  int fixed_item_index = -1;
  int refused_status = 0;
};
SetupChoice LoadSetupChoice(const QCommandLineParser& parser, const QString& command);

// Reads the reader's memory and compares it with the image just built; prints the differences.
int CompareReaderWithImage(ReaderProgramming& programming, const QString& command);
