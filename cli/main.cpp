#include <QCoreApplication>
#include <array>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/terminal_ui.h"
#include "reader/timer_waits.h"
#include "setup/program_state.h"

namespace {

constexpr std::array kCommands = {
    CliCommand{"show", "show FILE.stp [--json]       the settings of a setup file", RunShowCommand},
    CliCommand{"list", "list [--json] [--emulate-reader[=FAULT@K,...]]  the attached HID devices",
               RunListCommand},
    CliCommand{"encode", "encode TEXT [--json]         the reader bytes of a sequence text",
               RunEncodeCommand},
    CliCommand{"image", "image [FILE.stp] [--fixed N] [--json]  the 105-byte reader image",
               RunImageCommand},
    CliCommand{"program",
               "program [FILE.stp] [--fixed N] [--verify] [--trace FILE] "
               "[--emulate-reader[=FAULT@K,...]]  programs the reader",
               RunProgramCommand},
    CliCommand{"read", "read [--json] [--emulate-reader[=FAULT@K,...]]  the reader's 105 bytes",
               RunReadCommand},
    CliCommand{"verify",
               "verify [FILE.stp] [--fixed N] [--emulate-reader[=FAULT@K,...]]  compares the "
               "reader's memory with the image",
               RunVerifyCommand},
};

QString Usage() {
  QString text = QStringLiteral(
      "Usage: kardivo COMMAND [OPTIONS]\n"
      "Sets up the USB Kardivo III card reader from scripts.\n\nCommands:\n");
  for (const CliCommand& command : kCommands)
    text += QStringLiteral("  %1\n").arg(QString::fromLatin1(command.synopsis));
  text += QStringLiteral("\n'kardivo COMMAND --help' describes one command.\n");
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("kardivo"));
  TerminalUi ui;
  State().ui = &ui;
  UseRealWaits();

  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) {
    PrintError(Usage());
    return kExitFailure;
  }
  if (args.front() == QStringLiteral("--help") || args.front() == QStringLiteral("-h") ||
      args.front() == QStringLiteral("help")) {
    PrintOut(Usage());
    return kExitOk;
  }
  for (const CliCommand& command : kCommands) {
    if (args.front() == QLatin1String(command.name)) return command.run(args);
  }
  PrintError(QStringLiteral("kardivo: unknown command \"%1\"\n\n").arg(args.front()) + Usage());
  return kExitFailure;
}
