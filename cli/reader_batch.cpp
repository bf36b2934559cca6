/*
 * Runs one worker process per reader and gathers the results into output lines, log entries and
 * one exit status. A device passes from Arrived into waiting_, from there through StartWaiting
 * into Start, and its end comes back through Ended, which frees the place for the next one. Ended
 * and Interrupt emit Progressed, on which Run decides whether its event loop may stop. All of this
 * happens in slots of one event loop, so the lists and counters need no locks.
 */
#include "cli/reader_batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <csignal>

#include "backends/emulated/emulated_reader.h"
#include "cli/batch_worker.h"
#include "cli/cli_output.h"
#include "cli/exit_status.h"
#include "cli/interrupt_notice.h"
#include "core/system_text.h"
#include "device/device_identity.h"
#include "device/hid_device_controller.h"
#include "startup/emulate_option.h"

namespace {

// The live line counts whole seconds, so at two redraws a second a shown count lags by about half
// a second at most.
constexpr int kLiveIntervalMs = 500;

}  // namespace

// The null device is opened once and handed to each worker made later, so it must stay open until
// the batch ends. A failed open leaves -1, which is passed on to the shortage check in Start.
ReaderBatch::ReaderBatch(CliOutput& output, HidDeviceController& controller, BatchOptions options)
    : output_(output),
      controller_(controller),
      options_(std::move(options)),
      null_device_(::open("/dev/null", O_RDWR | O_CLOEXEC)),
      live_timer_(new QTimer(this)) {
  connect(&controller_, &HidDeviceController::Arrival, this, &ReaderBatch::Arrived);
  connect(&Interrupts(), &InterruptNotice::Interrupted, this, &ReaderBatch::Interrupt);
  live_timer_->setInterval(kLiveIntervalMs);
  connect(live_timer_, &QTimer::timeout, this, &ReaderBatch::DrawLive);
}

ReaderBatch::~ReaderBatch() {
  // Every log line was written and checked as its reader finished; /dev/null holds nothing.
  if (log_ >= 0) (void)::close(log_);
  if (null_device_ >= 0) (void)::close(null_device_);
}

// No log path counts as success and leaves log_ at -1, the value on which Log does nothing.
bool ReaderBatch::OpenLog(QString* error) {
  if (options_.log_path.isEmpty()) return true;
  log_ = OpenBatchLog(options_.log_path, error);
  return log_ >= 0;
}

int ReaderBatch::Run() {
  Interrupts().AlsoOnBrokenPipe();
  // The timer is the one caller of DrawLive, so without a terminal live_shown_ stays false and no
  // erase sequence reaches a redirected standard error.
  if (output_.ErrIsTerminal()) live_timer_->start();
  QEventLoop loop;
  // Both halves are needed: a signal or a reached count alone must not stop the loop while workers
  // still run, since their ends would then be neither logged nor printed.
  const auto end_when_done = [this, &loop] {
    if (workers_.empty() && (interrupted_ || CountReached())) loop.quit();
  };
  connect(this, &ReaderBatch::Progressed, &loop, end_when_done);
  loop.exec();
  // The live line has no newline of its own. Carriage return plus erase to the end of the line
  // clears it, so that the shell's prompt does not land behind it.
  if (live_shown_) output_.ErrPart(QStringLiteral("\r\033[K"));
  // A reader's result that could not be printed is not told: the batch met readers by then.
  return all_ok_ && output_.OutError().isEmpty() ? kExitOk : kExitNotAllProgrammed;
}

// A count of 0 is never reached, so such a batch ends only by a signal. Failed runs count as
// finished too.
bool ReaderBatch::CountReached() const { return options_.count > 0 && finished_ >= options_.count; }

QString ReaderBatch::CommandName() const {
  return options_.audit ? QStringLiteral("audit") : QStringLiteral("program");
}

bool ReaderBatch::Waiting(const HidDeviceInfo& device) const {
  return std::any_of(waiting_.begin(), waiting_.end(),
                     [&](const HidDeviceInfo& d) { return d.path == device.path; });
}

void ReaderBatch::Arrived(const HidDeviceInfo& device) {
  if (!LooksLikeReader(DeviceName(device), device.feature_report_length)) return;
  // Finished, running and waiting readers all take a place. With --count 3, one finished, one
  // running and one waiting give 2 + 1 = 3, and a fourth arrival is ignored. A waiting reader that
  // is unplugged before its turn gives its place back, because started_ rises only in Start.
  const int taken = started_ + static_cast<int>(waiting_.size());
  if (interrupted_ || (options_.count > 0 && taken >= options_.count) || Waiting(device)) return;
  const bool busy = std::any_of(workers_.begin(), workers_.end(), [&](const auto& worker) {
    return worker->device.path == device.path;
  });
  // Its run is failing now that it was gone: it starts again once that run has ended.
  if (busy) {
    // The list holds a path once however often the reader is replugged during its run, so Ended
    // brings it back a single time.
    if (!plugged_again_.contains(device.path)) plugged_again_.append(device.path);
    return;
  }
  waiting_.push_back(device);
  StartWaiting();
}

// Starts waiting readers that are still attached while there is room for their workers.
void ReaderBatch::StartWaiting() {
  while (!interrupted_ && !waiting_.empty() &&
         static_cast<int>(workers_.size()) < options_.workers_at_once) {
    const HidDeviceInfo device = waiting_.front();
    waiting_.pop_front();
    // The wait may have been long, so the device is looked up again when its turn comes; one that
    // has left is dropped without a worker or a log entry.
    const std::vector<HidDeviceInfo> attached = controller_.Devices();
    if (std::any_of(attached.begin(), attached.end(),
                    [&](const HidDeviceInfo& d) { return d.SameDevice(device); }))
      Start(device);
  }
}

void ReaderBatch::Start(const HidDeviceInfo& device) {
  ++started_;
  auto worker =
      std::make_unique<Worker>(Worker{device, NewBatchWorker(this, null_device_), {}, {}});
  // The slots below keep this raw pointer. It stays valid when workers_ grows, because the vector
  // holds pointers and not the Worker objects, and Ended compares it with the list before using
  // it.
  Worker* const started = worker.get();
  QProcess* const process = started->process;
  connect(process, &QProcess::finished, this, [this, started] { Ended(started); });
  connect(process, &QProcess::errorOccurred, this, [this, started](QProcess::ProcessError e) {
    // Other process errors, such as a crash, are followed by finished, which ends the worker. A
    // failed start sends no finished signal, so it has to be ended from here.
    if (e != QProcess::FailedToStart) return;
    started->start_error = started->process->errorString();
    // Told once start() has returned: the worker is not ended from inside its own start.
    QMetaObject::invokeMethod(
        this, [this, started] { Ended(started); }, Qt::QueuedConnection);
  });
  started->clock.start();
  workers_.push_back(std::move(worker));
  // With too few descriptors the process is not started at all. The worker is already in workers_,
  // so the queued Ended reports it like any other failed run and it counts towards --count.
  if (const QString shortage = WorkerDescriptorShortage(null_device_); !shortage.isEmpty()) {
    started->start_error = shortage;
    QMetaObject::invokeMethod(
        this, [this, started] { Ended(started); }, Qt::QueuedConnection);
    return;
  }
  process->start(options_.program,
                 options_.audit
                     ? AuditWorkerArguments(device, options_.setup_args, options_.emulate_values)
                     : BatchWorkerArguments(device, options_.setup_args, options_.emulate_values,
                                            options_.backup_folder, false));
}

void ReaderBatch::Ended(Worker* worker) {
  // A worker that failed to start may also be told finished: it is logged once.
  if (std::none_of(workers_.begin(), workers_.end(),
                   [worker](const auto& w) { return w.get() == worker; }))
    return;
  // Dividing by 1000.0 keeps the fraction: 12940 ms become 12.94 s for the log and are printed as
  // 12.9 s.
  const double seconds = static_cast<double>(worker->clock.elapsed()) / 1000.0;
  const QJsonObject outcome = BatchWorkerOutcome(
      *worker->process, worker->process->readAllStandardOutput(), worker->start_error);
  const QJsonObject entry =
      options_.audit ? AuditLogEntry(worker->device, outcome, seconds, options_.setup_fields)
                     : BatchLogEntry(worker->device, outcome, seconds, options_.setup_fields,
                                     !options_.backup_folder.isEmpty());
  const int status = entry.value(QStringLiteral("status")).toInt();
  const QString result = entry.value(QStringLiteral("result")).toString();
  const QString message = entry.value(QStringLiteral("message")).toString();
  Log(entry);

  // The erased live line is not redrawn here; the next timer tick does that if workers remain.
  if (live_shown_) output_.ErrPart(QStringLiteral("\r\033[K"));
  const QString where = entry.value(QStringLiteral("physical_path")).toString();
  output_.Out(QStringLiteral("%1%2  %3  %4 s%5")
                  .arg(EscapedSystemText(worker->device.path),
                       where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(where), result,
                       QString::number(seconds, 'f', 1),
                       status == kExitOk
                           ? QString()
                           : QStringLiteral("  ") + EscapedSystemText(message.simplified())));
  if (status != kExitOk) all_ok_ = false;
  ++finished_;

  // The copy is needed because erasing the worker below destroys its device, which the replug
  // check still uses.
  const HidDeviceInfo device = worker->device;
  // This may be running inside a signal of that very process, so it must not be deleted before
  // control is back in the event loop.
  worker->process->deleteLater();
  std::erase_if(workers_, [worker](const auto& w) { return w.get() == worker; });
  // Must follow the erase: with the old worker still listed, Arrived would find the path busy and
  // put it back into plugged_again_ instead of starting it.
  if (plugged_again_.removeAll(device.path) > 0) Arrived(device);
  StartWaiting();
  Q_EMIT Progressed();
}

void ReaderBatch::Interrupt(int signal) {
  // Output that nobody reads any more: the batch cannot tell its results.
  if (signal == SIGPIPE) all_ok_ = false;
  // SIGPIPE is noted before this return, so output that breaks after Ctrl+C still spoils the
  // result, but workers get SIGTERM from here only once.
  if (interrupted_) return;
  interrupted_ = true;
  // A batch without --count that is waiting for readers is ended this way, and has cut nothing
  // short.
  if (!workers_.empty() || !waiting_.empty() || (options_.count > 0 && !CountReached()))
    all_ok_ = false;
  waiting_.clear();
  // Ctrl+C on a terminal reaches the workers too; any other end of the batch does not.
  for (const auto& worker : workers_)
    if (const qint64 pid = worker->process->processId(); pid > 0)
      ::kill(static_cast<pid_t>(pid), SIGTERM);
  // Without workers no Ended will follow, so this is what lets Run return.
  Q_EMIT Progressed();
}

void ReaderBatch::DrawLive() {
  if (workers_.empty()) return;
  QStringList runs;
  for (const auto& worker : workers_)
    runs << QStringLiteral("%1 %2 s").arg(worker->device.path).arg(worker->clock.elapsed() / 1000);
  output_.ErrPart(
      QStringLiteral("\r\033[K%1 %2: %3")
          .arg(options_.audit ? QStringLiteral("reading") : QStringLiteral("programming"))
          .arg(workers_.size())
          .arg(runs.join(QStringLiteral(", "))));
  live_shown_ = true;
}

// A log that cannot be written is told once; the readers' runs go on, but the batch is not a
// success.
void ReaderBatch::Log(const QJsonObject& entry) {
  if (log_ < 0) return;
  const QString why = AppendBatchLogLine(log_, entry);
  if (why.isEmpty()) return;
  output_.Err(QStringLiteral("kardivo %1: cannot write the log %2: %3")
                  .arg(CommandName(), options_.log_path, why));
  (void)::close(log_);  // already failed and told
  // Back to -1, so later entries are skipped and the destructor does not close the descriptor a
  // second time.
  log_ = -1;
  all_ok_ = false;
}

int RunReaderBatch(CliOutput& output, SystemDevices system_devices, const BatchOptions& options,
                   QString* error) {
  // Declared before the controller and the batch, and so destroyed after both: the emulated
  // readers outlive whatever was given them.
  auto readers = CreateEmulatedReaders(options.emulate_values, error);
  if (!readers) return kExitFailure;
  HidDeviceController controller;
  AddDeviceSources(controller, *readers, system_devices);
  ReaderBatch batch(output, controller, options);
  if (!batch.OpenLog(error)) return kExitFailure;
  return batch.Run();
}

int BatchCountValue(bool given, const QString& value) {
  if (!given) return 0;
  bool ok = false;
  // Text that is no number, or one too large for an int such as 3000000000, leaves ok false. "3"
  // gives 3, while "0", "-2" and "x" give -1, apart from the 0 of an option not given.
  const int count = value.toInt(&ok);
  return ok && count > 0 ? count : -1;
}
