#include <QCoreApplication>
#include <csignal>

#include "cli/argument_text.h"
#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/interrupt_notice.h"
#include "cli/kardivo.h"
#include "cli/scaled_waits.h"
#include "cli/standard_descriptors.h"

int main(int argc, char** argv) {
  OccupyClosedStandardDescriptors();
  // A reader gone from the other end of the output is a failed write like any other: the command
  // ends as it would (a run on the reader is not cut short mid-write) and exits 1, not killed.
  // Over a file-size limit a write fails and is reported, instead of the signal ending the tool.
  // Setting a valid signal's disposition cannot fail.
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("kardivo"));
  Interrupts();
  const ArgumentTexts arguments = ReadArguments(argc, argv);
  StandardOutput output;
  const RunWaits waits = WaitsFromEnvironment(arguments.args);
  if (!waits.refusal.isEmpty()) {
    output.Err(waits.refusal);
    return kExitFailure;
  }
  CliContext context{output, *waits.waits, waits.system_devices, arguments.link_texts};
  return RunKardivo(arguments.args, context);
}
