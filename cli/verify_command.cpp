#include "cli/commands.h"
#include "cli/reader_run_command.h"

namespace {

class VerifyCommand : public ReaderRunCommand {
 public:
  VerifyCommand()
      : ReaderRunCommand(
            {QStringLiteral("verify"),
             QStringLiteral("[options] [FILE.stp]"),
             QStringLiteral("compares the reader's memory with the image of a setup"),
             QStringLiteral("Reads the USB Kardivo III's memory and compares it with the image "
                            "that programming with a setup file (the default setup when no file "
                            "is given), or with fixed setup N, writes. Never asks anything and "
                            "writes nothing to the reader."),
             {kExitOk, kExitFailure, kExitReaderNotFound, kExitSetupRejected, kExitSequenceTooLong,
              kExitReadBackDiffers, kExitTransactionFailed},
             QStringLiteral("Reading")}) {}

 protected:
  int Transfer(ReaderProgramming& programming) override {
    return CompareReaderWithImage(programming);
  }
};

}  // namespace

std::unique_ptr<Command> MakeVerifyCommand() { return std::make_unique<VerifyCommand>(); }
