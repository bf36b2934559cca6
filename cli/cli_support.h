#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

// Exit statuses of the command-line tool.
enum ExitStatus : int {
  kExitOk = 0,
  kExitFailure = 1,
  kExitReaderNotFound = 2,
  kExitSetupRejected = 3,
  kExitSequenceTooLong = 4,
  kExitReadBackDiffers = 6,
  kExitTransactionFailed = 10,  // plus last_usb_error
};

// Parses the arguments of one command (args[0] is the command's name). Returns the exit status
// when the command must stop here (help shown, or a usage error printed), else nothing.
std::optional<int> ParseCommandArguments(QCommandLineParser& parser, const QStringList& args);

// Documents --emulate-reader[=FAULT@K,...] in the command's help; the switch itself is taken out
// of the arguments before parsing (TakeEmulateReaderOptions).
void AddEmulateReaderOption(QCommandLineParser& parser);

void PrintOut(const QString& text);
void PrintError(const QString& text);

// Loads a setup file into State().setup_data with the utility's checks; on failure prints the
// reason and returns the exit status, else kExitOk.
int LoadSetupFileForCommand(const QString& path);
