/*
 * Implements "verify", which reads the reader's memory and compares it with a setup's image or
 * with a saved one. Execute loads the saved image, if one is named, before handing over to the
 * base class's run, and Transfer then picks the comparison by the same option. The result is kept
 * by SetupCommand's comparison code, from where RunFields takes it for the JSON.
 */
#include "cli/commands.h"
#include "cli/comparison_output.h"
#include "cli/memory_image_file.h"
#include "cli/reader_run_command.h"

namespace {

const QString kImage = QStringLiteral("image");

class VerifyCommand : public ReaderRunCommand {
 public:
  VerifyCommand()
      : ReaderRunCommand(
            {QStringLiteral("verify"),
             QStringLiteral("[options] [FILE.stp]"),
             QStringLiteral("compares the reader's memory with the image of a setup"),
             QStringLiteral("Reads the USB Kardivo III's memory and compares it with the image "
                            "that programming with a setup file (the default setup when no file "
                            "is given), or with fixed setup N, writes, or with a saved memory. "
                            "Never asks anything and writes nothing to the reader."),
             {kExitOk, kExitFailure, kExitReaderNotFound, kExitSetupRejected, kExitSequenceTooLong,
              kExitReadBackDiffers, kExitTransactionFailed},
             QStringLiteral("Reading")}) {
    AddValueOption(kImage,
                   QStringLiteral("Compare with the 105 bytes of FILE (as \"read --save\" wrote "
                                  "them) instead of a setup."),
                   QStringLiteral("FILE"));
  }

 protected:
  int Execute() override {
    if (IsSet(kImage)) {
      // A saved image already is the whole expected memory, so a setup beside it would have no
      // effect and is refused. The name "fixed" must match the option that SetupCommand adds; its
      // constant is local to that source file.
      if (IsSet(QStringLiteral("fixed")) || !Operands().isEmpty())
        return UsageError(QStringLiteral("--image goes with neither a setup file nor --fixed"));
      QString error;
      // Read before the run starts, so an unreadable image ends the command without going on to
      // the reader.
      if (!ReadMemoryImageFile(Value(kImage), image_, &error)) return Fail(kExitFailure, error);
    }
    return ReaderRunCommand::Execute();
  }

  // Relies on Execute having filled image_ when --image is set. Otherwise the expected image is
  // built from the chosen setup, with its fixed-setup number.
  int Transfer(ReaderProgramming& programming) override {
    return IsSet(kImage) ? CompareReaderWith(programming, image_)
                         : CompareReaderWithImage(programming);
  }

  // With --json, what differed: "same", "fields" and "addresses", the image's values under
  // "expected", the reader's under "reader".
  QJsonObject RunFields() const override {
    // There is no comparison when the run ended before the whole memory was read, so the JSON then
    // gets no such fields, which differs from a comparison that found the memories the same.
    if (!LastComparison()) return {};
    return ComparisonAsJson(*LastComparison(), QStringLiteral("expected"),
                            QStringLiteral("reader"));
  }

 private:
  // Holds the saved memory with --image; without that option it stays zeroed and is not compared
  // with anything.
  T_reader_image image_{};
};

}  // namespace

std::unique_ptr<Command> MakeVerifyCommand() { return std::make_unique<VerifyCommand>(); }
