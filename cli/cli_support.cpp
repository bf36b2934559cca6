/*
 * Parses arguments, prints text in the local encoding and loads setup files for the commands, with
 * each outcome as an exit status. Parsing and loading print their own reasons, so a caller only
 * returns the status it gets. Each print is flushed at once, which keeps standard output and
 * standard error in the order of the calls.
 */
#include "cli/cli_support.h"

#include <cstdio>

#include "reader/emulate_option.h"
#include "setup/file_error.h"
#include "setup/program_state.h"
#include "setup/setup_files.h"

std::optional<int> ParseCommandArguments(QCommandLineParser& parser, const QStringList& args) {
  parser.addHelpOption();
  // parse returns false on an error, where process would end the program itself.
  if (!parser.parse(args)) {
    PrintError(parser.errorText());
    return kExitFailure;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    PrintOut(parser.helpText());
    return kExitOk;
  }
  return std::nullopt;
}

void AddEmulateReaderOption(QCommandLineParser& parser) {
  parser.addOption({QLatin1String(kEmulateReaderOption),
                    QStringLiteral("Attach an emulated reader (--emulate-reader=FAULT@K,... "
                                   "gives it faults).")});
}

void PrintOut(const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stdout);
  if (!text.endsWith(u'\n')) std::fputc('\n', stdout);
  std::fflush(stdout);
}

void PrintError(const QString& text) {
  QString lines = text;
  // On a terminal a bare carriage return would let the next line overwrite this one.
  lines.replace(u'\r', u'\n');
  std::fputs(lines.toLocal8Bit().constData(), stderr);
  if (!lines.endsWith(u'\n')) std::fputc('\n', stderr);
  std::fflush(stderr);
}

int LoadSetupFileForCommand(const QString& path) {
  try {
    if (ReadSetupFile(path, State().setup_data) == SetupFileCheck::Rejected) {
      PrintError(kOldSetupFileMessage);
      return kExitSetupRejected;
    }
  } catch (const FileError& error) {
    PrintError(error.text());
    return kExitFailure;
  }
  return kExitOk;
}
