#include "cli/kardivo.h"

#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "kardivo_version.h"

namespace {

QString Usage(const std::vector<std::unique_ptr<Command>>& commands) {
  QString text = QStringLiteral(
      "Usage: kardivo COMMAND [options]\n"
      "Sets up the USB Kardivo III card reader from scripts.\n\nCommands:\n");
  for (const auto& command : commands)
    text += QStringLiteral("  %1%2\n").arg(command->Spec().name, -9).arg(command->Spec().summary);
  text += QStringLiteral(
      "\nOptions:\n"
      "  -h, --help  Displays this help.\n"
      "  --version   Displays the version.\n"
      "\n'kardivo COMMAND --help' describes one command, with its options and exit statuses.\n");
  return text;
}

}  // namespace

std::vector<std::unique_ptr<Command>> MakeCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(MakeShowCommand());
  commands.push_back(MakeEncodeCommand());
  commands.push_back(MakeImageCommand());
  commands.push_back(MakeListCommand());
  commands.push_back(MakeProgramCommand());
  commands.push_back(MakeReadCommand());
  commands.push_back(MakeVerifyCommand());
  return commands;
}

int RunKardivo(const QStringList& args, CliContext& context) {
  const std::vector<std::unique_ptr<Command>> commands = MakeCommands();
  CliOutput& output = context.output;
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
  for (const auto& command : commands) {
    if (first == command->Spec().name) return command->Run(args, context);
  }
  output.Err(QStringLiteral("kardivo: unknown command \"%1\"\nTry 'kardivo --help'.").arg(first));
  return kExitFailure;
}
