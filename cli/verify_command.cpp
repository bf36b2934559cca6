#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/progress_terminal_ui.h"
#include "cli/reader_session.h"
#include "cli/setup_choice.h"
#include "keys/setup_record_texts.h"
#include "reader/emulate_option.h"
#include "setup/program_state.h"

int RunVerifyCommand(const QStringList& args) {
  QStringList rest = args;
  const QStringList emulate_values = TakeEmulateReaderOptions(rest);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Reads the USB Kardivo III's memory and compares it with the image that programming with a "
      "setup file (the default setup when no file is given), or with fixed setup N, writes. "
      "Never asks anything and writes nothing to the reader."));
  AddSetupChoiceOptions(parser);
  AddEmulateReaderOption(parser);
  if (const auto stop = ParseCommandArguments(parser, rest)) return *stop;
  const SetupChoice choice = LoadSetupChoice(parser, QStringLiteral("verify"));
  if (choice.refused_status != kExitOk) return choice.refused_status;

  ReaderSession session;
  QString error;
  if (!session.Start(emulate_values, QString(), &error)) {
    PrintError(QStringLiteral("kardivo verify: %1").arg(error));
    return kExitFailure;
  }
  SetupRecordTexts texts;
  State().sequence_texts = &texts;
  ProgressTerminalUi ui(QStringLiteral("Reading"));
  const int status = CompareReaderWithImage(session.Programming(), QStringLiteral("verify"));
  State().sequence_texts = nullptr;
  return status;
}
