/*
 * Frames a run on the reader: loads the setup, opens a session, calls the derived class's Transfer
 * and reports the end. Execute owns the clock and the JSON object, while RunOnReader does the work
 * in between. The exit status travels back as a return value and the text that explains it in
 * message_, so every path that ends the run sets both.
 */
#include "cli/reader_run_command.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include "cli/byte_output.h"
#include "cli/cli_output.h"
#include "cli/reader_session.h"
#include "cli/terminal_ui.h"
#include "setup/file_identity.h"

namespace {

const QString kJson = QStringLiteral("json");
const QString kProgress = QStringLiteral("progress");

}  // namespace

ReaderRunCommand::ReaderRunCommand(CommandSpec spec) : SetupCommand(std::move(spec)) {
  AddSwitch(kJson, QStringLiteral("Print one JSON object of how the run ended (result, status, "
                                  "message, seconds) instead of the completion message."));
  AddSwitch(kProgress, QStringLiteral("With --json: before it, one JSON line "
                                      "{\"progress\":N,\"of\":M} after each transaction."));
}

int ReaderRunCommand::Execute() {
  QElapsedTimer clock;
  clock.start();
  // Both calls come before the setup is loaded, so that the terminal user is already in JSON mode
  // when the first message may appear.
  if (IsSet(kJson)) Ui().KeepInformation();
  if (IsSet(kJson) && IsSet(kProgress)) Ui().PrintProgressLines();
  // A setup that cannot be loaded skips the reader but not the JSON object, which then carries
  // this status and message.
  int status = LoadSetupChoice();
  message_ = LastMessage();
  if (status == kExitOk) status = RunOnReader();
  if (IsSet(kJson)) {
    QJsonObject json{{"result", ExitStatusResult(status)},
                     {"status", status},
                     {"message", message_},
                     {"seconds", static_cast<double>(clock.elapsed()) / 1000.0}};
    // Added last, and insert replaces an existing key: a derived class that returns "status" here
    // would overwrite the run's own.
    const QJsonObject fields = RunFields();
    for (auto field = fields.begin(); field != fields.end(); ++field)
      json.insert(field.key(), field.value());
    Output().Out(JsonLine(json));
  }
  return status;
}

int ReaderRunCommand::RunOnReader() {
  if (const QString trace = TracePath(); !trace.isEmpty()) {
    // Compared before the session starts, because Start opens the trace file and by then the
    // source file could already be changed.
    for (const QString& file : ProgrammedFiles()) {
      if (!SameFile(trace, file)) continue;
      const int status = Fail(kExitFailure, QStringLiteral("the trace file %1 is %2, the file this "
                                                           "run programs from: it is left as it is")
                                                .arg(trace, file));
      message_ = LastMessage();
      return status;
    }
  }
  ReaderSession session(Context().system_devices, ReaderContext(), SetupData());
  QString error;
  if (const int start = session.Start(EmulateValues(), TracePath(), DevicePath(), &error);
      start != kExitOk) {
    const int status = Fail(start, error);
    message_ = LastMessage();
    return status;
  }
  int status = Transfer(session.Programming());
  // Taken before the trace is ended, since a Fail for the trace would replace the last message.
  message_ = LastMessage();
  // The run's own result has been told; a trace that failed is told after it.
  if (const QString trace_error = session.EndTrace(); !trace_error.isEmpty()) {
    Fail(kExitTraceNotWritten, trace_error);
    // A failed transfer keeps its own status and message, and the trace error is only printed.
    // After a good transfer the trace error becomes the result.
    if (status == kExitOk) {
      status = kExitTraceNotWritten;
      message_ = LastMessage();
    }
  }
  return status;
}
