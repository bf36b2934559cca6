/*
 * Compares readers with one expected setup: it checks the command line, fixes that setup once and
 * hands the whole batch to RunReaderBatch. Execute refuses wrong combinations of options before it
 * loads anything, then has PrepareSetup turn --expect or --fixed into the worker arguments and log
 * fields held by a BatchSetup. Those go to the batch together with the count, log and emulation
 * options, and the status it returns becomes the command's own.
 */
#include <QCoreApplication>

#include "cli/batch_setup.h"
#include "cli/commands.h"
#include "cli/memory_image_file.h"
#include "cli/reader_batch.h"
#include "cli/setup_choice.h"
#include "cli/terminal_ui.h"
#include "cli/worker_budget.h"

namespace {

const QString kEach = QStringLiteral("each");
const QString kExpect = QStringLiteral("expect");
const QString kFixed = QStringLiteral("fixed");
const QString kCount = QStringLiteral("count");
const QString kLog = QStringLiteral("log");

class AuditCommand : public SetupCommand {
 public:
  AuditCommand()
      : SetupCommand(
            {QStringLiteral("audit"),
             QStringLiteral("--each --expect FILE | --fixed N [options]"),
             QStringLiteral("which readers hold a setup, read without writing"),
             QStringLiteral(
                 "Reads every reader attached or plugged in, several at once, each in a run of "
                 "its own, and compares its memory with the image of a setup file, of a saved "
                 "reader memory (a 105-byte file) or of fixed setup N. Sends no reader a write. "
                 "One line per reader: matches, differs with the fields that differ, or why the "
                 "read failed; Ctrl+C ends the batch."),
             {},
             QStringLiteral("Reading"),
             QStringLiteral("Exit status:\n"
                            "  0      every reader met holds the setup\n"
                            "  1      wrong arguments, a setup or log that cannot be read or "
                            "written, before any reader is met\n"
                            "  8      a reader differs, a read failed, the batch was cut short, "
                            "or the log or standard output could not be written\n")},
            false) {
    AddSwitch(kEach, QStringLiteral("Every reader attached or plugged in (required)."));
    AddValueOption(kExpect,
                   QStringLiteral("The setup file, or saved reader memory, the readers should "
                                  "hold."),
                   QStringLiteral("FILE"));
    AddValueOption(kCount, QStringLiteral("End after N readers."), QStringLiteral("N"));
    AddValueOption(kLog, QStringLiteral("Append one JSON line per reader to FILE."),
                   QStringLiteral("FILE"));
  }

 protected:
  int Execute() override {
    if (!IsSet(kEach))
      return UsageError(
          QStringLiteral("audit reads every reader: give --each (\"kardivo diff FILE reader\" "
                         "compares one)"));
    if (!Operands().isEmpty())
      return UsageError(QStringLiteral("name the setup with --expect FILE"));
    // Equal answers mean that both or neither were given, so this one test refuses both cases.
    if (IsSet(kExpect) == IsSet(kFixed))
      return UsageError(QStringLiteral("give either --expect FILE or --fixed N"));
    if (!DevicePath().isEmpty()) return UsageError(QStringLiteral("--each takes no --device"));
    const int count = BatchCountValue(IsSet(kCount), Value(kCount));
    // A negative number marks a value that was refused.
    if (count < 0)
      return UsageError(QStringLiteral("--count takes a number of readers, 1 or more"));
    QString error;
    // This must outlive RunReaderBatch: it owns the temporary folder with the copy that the worker
    // arguments name, and the folder is deleted with it.
    BatchSetup setup;
    if (const int status = PrepareSetup(setup, &error); status != kExitOk) {
      // LoadSetupChoice hands back only a status and leaves error empty, so that status is passed
      // on without further text here.
      return error.isEmpty() ? status : Fail(status, error);
    }
    const int status = RunReaderBatch(
        Output(), Context().system_devices,
        {QCoreApplication::applicationFilePath(), setup.WorkerArguments(), setup.LogFields(), count,
         Value(kLog), EmulateValues(), WorkersAtOnce(), QString(), true},
        &error);
    if (!error.isEmpty()) return Fail(status, error);
    // With error empty, a failing status still needs one line that sums up the batch.
    if (status != kExitOk) Ui().ShowError(QStringLiteral("not every reader holds the setup"));
    return status;
  }

 private:
  // Reads and checks the expected setup once, before any reader is met.
  int PrepareSetup(BatchSetup& setup, QString* error) {
    const QString file = Value(kExpect);
    // IsSet comes first so that --fixed, where file is empty, skips the image test. A saved memory
    // goes straight to PrepareImage and never passes through LoadSetupChoice.
    if (IsSet(kExpect) && IsMemoryImageFile(file)) {
      T_reader_image memory{};
      if (!ReadMemoryImageFile(file, memory, error) || !setup.PrepareImage(file, memory, error))
        return kExitFailure;
      return kExitOk;
    }
    // With --fixed 3 the list and file are both empty, so Prepare writes no copy and the workers
    // get just "--fixed 3".
    const QStringList files = IsSet(kExpect) ? QStringList{file} : QStringList{};
    if (const int status = LoadSetupChoice(files); status != kExitOk) return status;
    return setup.Prepare(file, Value(kFixed), SetupData(), error) ? kExitOk : kExitFailure;
  }
};

}  // namespace

std::unique_ptr<Command> MakeAuditCommand() { return std::make_unique<AuditCommand>(); }
