#include <QCoreApplication>

#include "cli/argument_text.h"
#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/interrupt_notice.h"
#include "cli/kardivo.h"
#include "cli/scaled_waits.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("kardivo"));
  Interrupts();
  QStringList args;
  for (int i = 1; i < argc; ++i) args << ArgumentText(argv[i]);
  StandardOutput output;
  CliContext context{output, WaitsFromEnvironment()};
  return RunKardivo(args, context);
}
