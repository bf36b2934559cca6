#include "cli/commands.h"
#include "cli/reader_run_command.h"
#include "cli/reader_session.h"
#include "reader/programming.h"

namespace {

const QString kVerify = QStringLiteral("verify");
const QString kTrace = QStringLiteral("trace");

class ProgramCommand : public ReaderRunCommand {
 public:
  ProgramCommand()
      : ReaderRunCommand(
            {QStringLiteral("program"),
             QStringLiteral("[options] [FILE.stp]"),
             QStringLiteral("programs the reader with a setup"),
             QStringLiteral("Programs the USB Kardivo III with a setup file (the default setup "
                            "when no file is given), or with fixed setup N. Never asks anything: "
                            "a missing reader fails at once."),
             {kExitOk, kExitFailure, kExitReaderNotFound, kExitSetupRejected, kExitSequenceTooLong,
              kExitReadBackDiffers, kExitTraceNotWritten, kExitTransactionFailed},
             QStringLiteral("Programming")}) {
    AddSwitch(kVerify, QStringLiteral("Read the 105 bytes back afterwards and compare them."));
    AddValueOption(kTrace,
                   QStringLiteral("Write each feature report sent (set) and read (get) to FILE."),
                   QStringLiteral("FILE"));
  }

 protected:
  QString TracePath() const override { return Value(kTrace); }

  int Transfer(ReaderProgramming& programming) override {
    const ProgrammingOutcome outcome = programming.ProgramButton(FixedItemIndex());
    if (outcome == ProgrammingOutcome::Done && IsSet(kVerify))
      return CompareReaderWithImage(programming);
    return ReaderFailureStatus(*this, outcome, programming);
  }
};

}  // namespace

std::unique_ptr<Command> MakeProgramCommand() { return std::make_unique<ProgramCommand>(); }
