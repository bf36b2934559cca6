/*
 * Picks the command named by the first argument, runs it and settles the exit status. Without a
 * matching command, RunWithoutCommand answers with help, the version or an error. Either way the
 * output is closed before the status is final, because a failed write can still change it.
 */
#include "cli/kardivo.h"

#include <algorithm>

#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "kardivo_version.h"

namespace {

QString Usage(const std::vector<std::unique_ptr<Command>>& commands) {
  QString text = QStringLiteral(
      "Usage: kardivo COMMAND [options]\n"
      "Sets up the USB Kardivo III card reader from scripts.\n\nCommands:\n");
  // The summaries line up after the longest name.
  qsizetype width = 0;
  // The column is the longest name plus two spaces: if that were "program", the width would be 9
  // and "list" would get five spaces after it.
  for (const auto& command : commands) width = std::max(width, command->Spec().name.size() + 2);
  for (const auto& command : commands)
    text += QStringLiteral("  %1%2\n")
                .arg(command->Spec().name, -static_cast<int>(width))
                .arg(command->Spec().summary);
  text += QStringLiteral(
      "\nOptions:\n"
      "  -h, --help  Displays this help.\n"
      "  --version   Displays the version.\n"
      "\n'kardivo COMMAND --help' describes one command, with its options and exit statuses.\n");
  return text;
}

// The tool's own arguments, without a command: --help, --version or a mistake.
int RunWithoutCommand(const QStringList& args,
                      const std::vector<std::unique_ptr<Command>>& commands, CliOutput& output) {
  // Must come before front(), which needs a non-empty list. A bare call is a mistake, so the usage
  // goes to the error output with status 1; asked for by --help, the same text is normal output
  // with status 0.
  if (args.isEmpty()) {
    output.Err(Usage(commands));
    return kExitFailure;
  }
  const QString& first = args.front();
  if (first == QStringLiteral("--help") || first == QStringLiteral("-h") ||
      first == QStringLiteral("help")) {
    output.Out(Usage(commands));
    return kExitOk;
  }
  if (first == QStringLiteral("--version")) {
    output.Out(QStringLiteral("kardivo " KARDIVO_VERSION));
    return kExitOk;
  }
  output.Err(QStringLiteral("kardivo: unknown command \"%1\"\nTry 'kardivo --help'.").arg(first));
  return kExitFailure;
}

}  // namespace

// The order here is the order of the commands in the usage text.
std::vector<std::unique_ptr<Command>> MakeCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(MakeShowCommand());
  commands.push_back(MakeEncodeCommand());
  commands.push_back(MakeImageCommand());
  commands.push_back(MakeListCommand());
  commands.push_back(MakeDoctorCommand());
  commands.push_back(MakeProgramCommand());
  commands.push_back(MakeReadCommand());
  commands.push_back(MakeVerifyCommand());
  commands.push_back(MakeDiffCommand());
  commands.push_back(MakeAuditCommand());
  commands.push_back(MakeCheckSwipeCommand());
  return commands;
}

// Output that could not be written is a failure of the command, whatever it did besides; a
// command that failed already keeps its own status.
int RunKardivo(const QStringList& args, CliContext& context) {
  const std::vector<std::unique_ptr<Command>> commands = MakeCommands();
  CliOutput& output = context.output;
  // Points into the commands vector, which owns the object and lives until the function returns.
  Command* command = nullptr;
  for (const auto& candidate : commands) {
    if (!args.isEmpty() && args.front() == candidate->Spec().name) command = candidate.get();
  }
  const int status =
      command != nullptr ? command->Run(args, context) : RunWithoutCommand(args, commands, output);
  // Closed before OutError is asked, so that an error that shows up only at closing counts too.
  output.CloseOut();
  if (output.OutError().isEmpty()) return status;
  const QString name = command != nullptr ? QStringLiteral("kardivo ") + command->Spec().name
                                          : QStringLiteral("kardivo");
  output.Err(QStringLiteral("%1: cannot write the output: %2").arg(name, output.OutError()));
  // The command chooses its own status for lost output. Without a command, 0 becomes 1 and a
  // failure stays as it is.
  return command != nullptr ? command->OutputFailedStatus(status)
                            : (status == kExitOk ? kExitFailure : status);
}
