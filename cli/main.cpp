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
  const RunWaits waits = WaitsFromEnvironment(args);
  if (!waits.refusal.isEmpty()) {
    output.Err(waits.refusal);
    return kExitFailure;
  }
  CliContext context{output, *waits.waits, waits.system_devices};
  return RunKardivo(args, context);
}
