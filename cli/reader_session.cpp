#include "cli/reader_session.h"

#include <QEventLoop>

#include "cli/cli_support.h"
#include "reader/emulate_option.h"
#include "reader/emulated_reader.h"
#include "reader/hid_device_controller.h"
#include "reader/tracing_device.h"

ReaderSession::ReaderSession() = default;

ReaderSession::~ReaderSession() = default;

bool ReaderSession::Start(const QStringList& emulate_values, const QString& trace_path,
                          QString* error) {
  auto readers = CreateEmulatedReaders(emulate_values, error);
  if (!readers) return false;
  readers_ = std::move(*readers);
  if (!trace_path.isEmpty()) {
    trace_.setFileName(trace_path);
    if (!trace_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
      *error = QStringLiteral("cannot write the trace file %1: %2")
                   .arg(trace_path, trace_.errorString());
      return false;
    }
    list_.SetDeviceWrapper([this](std::unique_ptr<HidDevice> device) {
      return std::make_unique<TracingDevice>(std::move(device),
                                             [this](const QString& line) { Trace(line); });
    });
  }

  controller_ = std::make_unique<HidDeviceController>();
  for (const auto& reader : readers_) controller_->AddEmulatedReader(reader.get());
  QObject::connect(controller_.get(), &HidDeviceController::DeviceChange,
                   [this] { list_.Rebuild(*controller_); });
  // The first scan runs once the event loop does.
  QEventLoop loop;
  QObject::connect(controller_.get(), &HidDeviceController::DeviceChange, &loop, &QEventLoop::quit);
  loop.exec();
  return true;
}

// Each line is flushed at once, so that the trace shows how far a run got whatever ends it.
void ReaderSession::Trace(const QString& line) {
  trace_.write((line + u'\n').toLatin1());
  trace_.flush();
}

int ReaderFailureStatus(ProgrammingOutcome outcome, const ReaderProgramming& programming) {
  switch (outcome) {
    case ProgrammingOutcome::Done:
      return kExitOk;
    case ProgrammingOutcome::ReaderNotFound:
      // The prompts were not shown (no one may be there to answer them): say it here.
      PrintError(programming.AccessProblem().isEmpty() ? kReaderNotFoundPrompt
                                                       : programming.AccessProblem());
      return kExitReaderNotFound;
    case ProgrammingOutcome::ImageNotBuilt:
      return kExitSequenceTooLong;
    case ProgrammingOutcome::TransactionFailed:
      return kExitTransactionFailed + programming.FailedStatus();
    case ProgrammingOutcome::AlreadyRunning:
    case ProgrammingOutcome::NoSetupChosen:
      break;
  }
  return kExitFailure;
}
