#include "cli/command.h"
#include "cli/commands.h"
#include "cli/reader_session.h"
#include "setup/setup_files.h"

namespace {

class ReadCommand : public Command {
 public:
  ReadCommand()
      : Command({QStringLiteral("read"),
                 QStringLiteral("[options]"),
                 QStringLiteral("the reader's 105 bytes"),
                 QStringLiteral("Reads the 105 bytes of the USB Kardivo III's memory. Never asks "
                                "anything: a missing reader fails at once."),
                 {kExitOk, kExitFailure, kExitReaderNotFound, kExitTransactionFailed},
                 QStringLiteral("Reading")}) {
    AddSwitch(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
  }

 protected:
  int Execute() override {
    if (!Operands().isEmpty()) return UsageError(QStringLiteral("takes no file or other argument"));
    ReaderSession session(Context().system_devices, ReaderContext(), SetupData());
    QString error;
    if (const int start = session.Start(EmulateValues(), QString(), DevicePath(), &error);
        start != kExitOk)
      return Fail(start, error);
    // The read builds the image first, as the utility does; the default setup always fits.
    SetDefaultSetup(SetupData());
    ReaderProgramming& programming = session.Programming();
    const ProgrammingOutcome outcome = programming.ReadReaderMemory();
    // A memory with unread bytes in it would mislead: print only a complete one.
    if (!outcome.Succeeded()) return ReaderFailureStatus(*this, outcome, programming);
    return PrintMemory(programming.ReadBackBuffer());
  }
};

}  // namespace

std::unique_ptr<Command> MakeReadCommand() { return std::make_unique<ReadCommand>(); }
