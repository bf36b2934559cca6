#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/progress_terminal_ui.h"
#include "cli/reader_session.h"
#include "cli/setup_choice.h"
#include "keys/setup_record_texts.h"
#include "reader/emulate_option.h"
#include "setup/program_state.h"

int RunProgramCommand(const QStringList& args) {
  QStringList rest = args;
  const QStringList emulate_values = TakeEmulateReaderOptions(rest);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Programs the USB Kardivo III with a setup file (the default setup when no file is given), "
      "or with fixed setup N. Never asks anything: a missing reader fails at once."));
  AddSetupChoiceOptions(parser);
  parser.addOption({QStringLiteral("verify"),
                    QStringLiteral("Read the 105 bytes back afterwards and compare them.")});
  parser.addOption({QStringLiteral("trace"),
                    QStringLiteral("Write each feature report sent (set) and read (get) to FILE."),
                    QStringLiteral("FILE")});
  AddEmulateReaderOption(parser);
  if (const auto stop = ParseCommandArguments(parser, rest)) return *stop;
  const SetupChoice choice = LoadSetupChoice(parser, QStringLiteral("program"));
  if (choice.refused_status != kExitOk) return choice.refused_status;

  ReaderSession session;
  QString error;
  if (!session.Start(emulate_values, parser.value(QStringLiteral("trace")), &error)) {
    PrintError(QStringLiteral("kardivo program: %1").arg(error));
    return kExitFailure;
  }
  SetupRecordTexts texts;
  State().sequence_texts = &texts;
  ProgressTerminalUi ui(QStringLiteral("Programming"));
  ReaderProgramming& programming = session.Programming();
  const ProgrammingOutcome outcome = programming.ProgramButton(choice.fixed_item_index);
  const int status = outcome == ProgrammingOutcome::Done && parser.isSet(QStringLiteral("verify"))
                         ? CompareReaderWithImage(programming, QStringLiteral("program"))
                         : ReaderFailureStatus(outcome, programming);
  State().sequence_texts = nullptr;
  return status;
}
