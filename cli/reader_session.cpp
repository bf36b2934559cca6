/*
 * Connects the devices, the reader programming and the optional trace for the length of one
 * command. Start must succeed before the programming is used: it creates the emulated readers,
 * opens the trace, and runs an event loop until the first device scan has filled list_. Later
 * device changes rebuild the same list whenever events are processed. ReaderFailureStatus turns
 * the outcome of a run into the command's exit status.
 */
#include "cli/reader_session.h"

#include <QEventLoop>

#include "backends/emulated/emulated_reader.h"
#include "cli/command.h"
#include "cli/device_choice.h"
#include "cli/interrupt_notice.h"
#include "cli/output_file_kind.h"
#include "device/tracing_device.h"
#include "startup/emulate_option.h"

// The command has put the setup into the record already: there is no window to copy from.
ReaderSession::ReaderSession(SystemDevices system_devices, ProgrammingContext context,
                             const T_setup_data& setup_data)
    : system_devices_(system_devices),
      programming_(list_, context, setup_data, [] {}),
      interrupt_connection_(AbortOnInterrupt(programming_.Link().f_do_close_app)) {}

// The connection was made with a field of programming_, so it is cut before the members are
// destroyed and a late signal finds nothing to call.
ReaderSession::~ReaderSession() { QObject::disconnect(interrupt_connection_); }

int ReaderSession::Start(const QStringList& emulate_values, const QString& trace_path,
                         const QString& device_path, QString* error) {
  auto readers = CreateEmulatedReaders(emulate_values, error);
  if (!readers) return kExitFailure;
  readers_ = std::move(*readers);
  // Opened before any device is listed, so the wrapper is in place when list_ is first built and a
  // refused trace file ends the run without touching a reader.
  if (!trace_path.isEmpty() && !OpenTrace(trace_path, error)) return kExitFailure;

  controller_ = std::make_unique<HidDeviceController>();
  // The filter is set before the sources are added, so it already holds for the first scan.
  controller_->ListOnly(device_path);
  AddDeviceSources(*controller_, readers_, system_devices_);
  QObject::connect(controller_.get(), &HidDeviceController::DeviceChange,
                   [this] { list_.Rebuild(*controller_); });
  // The first scan runs once the event loop does.
  QEventLoop loop;
  // Connected after the rebuild. Slots run in the order they were connected, so list_ is up to
  // date by the time the loop quits.
  QObject::connect(controller_.get(), &HidDeviceController::DeviceChange, &loop, &QEventLoop::quit);
  loop.exec();
  *error = DeviceChoiceProblem(*controller_, device_path);
  return error->isEmpty() ? kExitOk : kExitReaderNotFound;
}

bool ReaderSession::OpenTrace(const QString& path, QString* error) {
  if (!IsWritableOutputKind(path)) {
    *error = QStringLiteral("the trace file %1 is not a regular file").arg(path);
    return false;
  }
  if (!trace_.Open(path, error)) return false;
  // The wrapper takes ownership of each device and writes its lines to trace_, which is declared
  // before list_ and so outlives it.
  list_.SetDeviceWrapper([this](std::unique_ptr<HidDevice> device) {
    return std::make_unique<TracingDevice>(
        std::move(device), [this](const QString& line) { trace_.WriteLine(line.toLatin1()); });
  });
  return true;
}

int ReaderFailureStatus(Command& command, const ProgrammingOutcome& outcome,
                        const ReaderProgramming& programming) {
  switch (outcome.status) {
    case ProgrammingStatus::Done:
      return kExitOk;
    case ProgrammingStatus::ReaderNotFound:
      // The prompts were not shown (no one may be there to answer them): say it here.
      return command.Fail(kExitReaderNotFound, outcome.message);
    case ProgrammingStatus::ImageNotBuilt:
      return kExitSequenceTooLong;
    case ProgrammingStatus::TransactionFailed:
      // The failed transaction's status is added to the base code, so the exit status also tells
      // how it failed; codes above the base must stay free for this.
      return kExitTransactionFailed + programming.FailedStatus();
    case ProgrammingStatus::BackupNotWritten:
      return kExitBackupNotWritten;
    case ProgrammingStatus::AlreadyRunning:
    case ProgrammingStatus::NoSetupChosen:
      break;
  }
  return kExitFailure;
}
