/*
 * Writes a setup or a raw memory image to one reader, or a setup to many. Execute checks how the
 * options combine and loads the image, then either hands over to ReaderRunCommand::Execute for a
 * single run, whose writing is done by Transfer, or calls RunBatch, which leaves the readers to
 * worker processes. Transfer relies on image_ as Execute filled it, and leaves in backup_ what
 * RunFields reports.
 */
#include <QCoreApplication>
#include <QFileInfo>

#include "cli/batch_setup.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/memory_image_file.h"
#include "cli/reader_batch.h"
#include "cli/reader_run_command.h"
#include "cli/reader_session.h"
#include "cli/terminal_ui.h"
#include "cli/worker_budget.h"
#include "protocol/programming.h"

namespace {

// Option names shared by the constructor and the checks below, so the two cannot drift apart.
// "fixed" is only looked up here; this constructor does not add it.
const QString kVerify = QStringLiteral("verify");
const QString kTrace = QStringLiteral("trace");
const QString kEach = QStringLiteral("each");
const QString kCount = QStringLiteral("count");
const QString kLog = QStringLiteral("log");
const QString kFixed = QStringLiteral("fixed");
const QString kImage = QStringLiteral("image");
const QString kBackup = QStringLiteral("backup");

class ProgramCommand : public ReaderRunCommand {
 public:
  ProgramCommand()
      : ReaderRunCommand(
            {QStringLiteral("program"),
             QStringLiteral("[options] [FILE.stp]"),
             QStringLiteral("programs the reader with a setup"),
             QStringLiteral("Programs the USB Kardivo III with a setup file (the default setup "
                            "when no file is given), with fixed setup N, or with a reader memory "
                            "image byte for byte. Never asks anything: a missing reader fails at "
                            "once."),
             {kExitOk, kExitFailure, kExitReaderNotFound, kExitSetupRejected, kExitSequenceTooLong,
              kExitBackupNotWritten, kExitReadBackDiffers, kExitTraceNotWritten,
              kExitNotAllProgrammed, kExitTransactionFailed},
             QStringLiteral("Programming")}) {
    AddSwitch(kVerify, QStringLiteral("Read the 105 bytes back afterwards and compare them."));
    AddValueOption(kTrace,
                   QStringLiteral("Write each feature report sent (set) and read (get) to FILE."),
                   QStringLiteral("FILE"));
    AddSwitch(kEach,
              QStringLiteral("Program and verify every reader attached or plugged in, several at "
                             "once, each in a run of its own, as many at once as the descriptor "
                             "limit allows; Ctrl+C ends the batch."));
    AddValueOption(kCount, QStringLiteral("With --each: end after N readers."),
                   QStringLiteral("N"));
    AddValueOption(kLog, QStringLiteral("With --each: append one JSON line per reader to FILE."),
                   QStringLiteral("FILE"));
    AddValueOption(kImage,
                   QStringLiteral("Write the 105 bytes of FILE (as \"read --save\" or --backup "
                                  "wrote them) to the reader exactly, instead of a setup."),
                   QStringLiteral("FILE"));
    AddValueOption(kBackup,
                   QStringLiteral("Before the first write, read the reader's memory into a new "
                                  "file DIR/<serial or device>-<UTC time>.bin; when that read or "
                                  "file fails, nothing is written."),
                   QStringLiteral("DIR"));
  }

  int Execute() override {
    // Checked ahead of the split between single run and batch, so it holds for both.
    if (IsSet(kBackup) && Value(kBackup).isEmpty())
      return UsageError(QStringLiteral("--backup takes a folder"));
    // Refusing --each here means that a batch works with setups only. The image file is read in
    // full before any reader is approached, so a bad file leaves the reader's memory alone.
    if (IsSet(kImage)) {
      if (IsSet(kEach) || IsSet(kFixed) || !Operands().isEmpty())
        return UsageError(
            QStringLiteral("--image goes with neither a setup file, --fixed nor --each"));
      QString error;
      if (!ReadMemoryImageFile(Value(kImage), image_, &error)) return Fail(kExitFailure, error);
    }
    // The single run ends here; below this block --each is set.
    if (!IsSet(kEach)) {
      if (IsSet(kCount) || IsSet(kLog))
        return UsageError(QStringLiteral("--count and --log go with --each"));
      return ReaderRunCommand::Execute();
    }
    // Neither option fits a batch: a trace is one file for one run, and --device names one reader.
    if (IsSet(kTrace) || !DevicePath().isEmpty())
      return UsageError(QStringLiteral("--each takes neither --trace nor --device"));
    const int count = BatchCountValue(IsSet(kCount), Value(kCount));
    // A negative count marks a value that BatchCountValue refused.
    if (count < 0)
      return UsageError(QStringLiteral("--count takes a number of readers, 1 or more"));
    // Refuses a setup that no run could write before any reader is met.
    if (const int status = LoadSetupChoice(); status != kExitOk) return status;
    // RunBatch reads SetupData, so it may be called only after LoadSetupChoice has succeeded.
    return RunBatch(count);
  }

 protected:
  QString TracePath() const override { return Value(kTrace); }
  // Execute refuses operands together with --image, so in an image run the list holds just the
  // image file.
  QStringList ProgrammedFiles() const override {
    return IsSet(kImage) ? Operands() << Value(kImage) : Operands();
  }

  int RunBatch(int count) {
    QString error;
    BatchSetup setup;
    // value(0) gives an empty string when no setup file was named, where at(0) would be out of
    // range.
    if (!setup.Prepare(Operands().value(0), Value(kFixed), SetupData(), &error))
      return Fail(kExitFailure, error);
    // Each worker keeps its own reader's memory.
    const int status = RunReaderBatch(
        Output(), Context().system_devices,
        {QCoreApplication::applicationFilePath(), setup.WorkerArguments(), setup.LogFields(), count,
         Value(kLog), EmulateValues(), WorkersAtOnce(), BackupFolder()},
        &error);
    // A reason from the batch is shown as it is; a failing status without one gets the general
    // message below. In both cases the batch's status is kept.
    if (!error.isEmpty()) return Fail(status, error);
    if (status != kExitOk)
      Ui().ShowError(QStringLiteral("not every reader was programmed and verified"));
    return status;
  }

  int Transfer(ReaderProgramming& programming) override {
    // Has to be set before programming starts, as the backup is read ahead of the first write. The
    // folder is empty without --backup.
    programming.SetBackupFolder(BackupFolder());
    const bool image = IsSet(kImage);
    const ProgrammingOutcome outcome =
        image ? programming.ProgramImage(image_)
              : programming.ProgramChosenSetup(CustomMode(), FixedItemIndex());
    // Fetched before the outcome is looked at, so that the user learns where the old memory is
    // even when the write failed after the backup.
    backup_ = programming.LastBackup();
    // Goes to the error output, away from the results. With --json the line is left out, and
    // RunFields supplies the path instead.
    if (!backup_.path.isEmpty() && !IsSet(QStringLiteral("json")))
      Output().Err(QStringLiteral("kardivo program: the reader's previous memory is kept in %1")
                       .arg(backup_.path));
    // Reads back only after a successful write. An image is compared with the very bytes sent, a
    // setup through CompareReaderWithImage, and the comparison's result becomes the exit status.
    if (outcome.Succeeded() && IsSet(kVerify))
      return image ? CompareReaderWith(programming, image_) : CompareReaderWithImage(programming);
    // Reached on success without --verify as well as on failure.
    return ReaderFailureStatus(*this, outcome, programming);
  }

  // With --backup both keys are present even if no backup was made; without it neither is.
  QJsonObject RunFields() const override {
    if (!IsSet(kBackup)) return {};
    return {{"backup", backup_.path}, {"previous_sha256", backup_.sha256}};
  }

 private:
  // Absolute, so that every worker of a batch writes where the user meant.
  QString BackupFolder() const {
    // absoluteFilePath joins a relative path to the working directory without needing the folder
    // to exist: "keep" in /home/a becomes /home/a/keep.
    return IsSet(kBackup) ? QFileInfo(Value(kBackup)).absoluteFilePath() : QString();
  }

  // All zeros until Execute loads a file, and used only when --image is set.
  T_reader_image image_{};
  ReaderMemoryBackup backup_;
};

}  // namespace

std::unique_ptr<Command> MakeProgramCommand() { return std::make_unique<ProgramCommand>(); }
