#include "cli/reader_batch.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "cli/cli_output.h"
#include "cli/exit_status.h"
#include "cli/interrupt_notice.h"
#include "cli/output_file_kind.h"
#include "device/device_identity.h"
#include "device/hid_device_controller.h"

namespace {

constexpr int kLiveIntervalMs = 500;
const QString kEmulatedPrefix = QStringLiteral("emulated:");

// The kernel's HID_PHYS (USB physical path) and HID_UNIQ (serial) of a hidraw node; empty for
// other devices.
QJsonObject PhysicalIdentity(const QString& path) {
  QFile uevent(
      QStringLiteral("/sys/class/hidraw/%1/device/uevent").arg(QFileInfo(path).fileName()));
  QJsonObject identity{{"physical_path", ""}, {"serial", ""}};
  if (!path.startsWith(QStringLiteral("/dev/")) || !uevent.open(QIODevice::ReadOnly))
    return identity;
  for (const QByteArray& line : uevent.readAll().split('\n')) {
    if (line.startsWith("HID_PHYS=")) identity["physical_path"] = QString::fromUtf8(line.mid(9));
    if (line.startsWith("HID_UNIQ=")) identity["serial"] = QString::fromUtf8(line.mid(9));
  }
  return identity;
}

QJsonObject Failure(const QString& why) {
  return {{"result", ExitStatusResult(kExitFailure)},
          {"status", kExitFailure},
          {"message", QStringLiteral("the run ended without telling how (%1)").arg(why)}};
}

// The worker's JSON line when it ended as that line says; otherwise a failure that tells why.
QJsonObject WorkerOutcome(QProcess& process, const QString& start_error) {
  if (!start_error.isEmpty())
    return {{"result", ExitStatusResult(kExitFailure)},
            {"status", kExitFailure},
            {"message", QStringLiteral("the run could not be started: %1").arg(start_error)}};
  if (process.exitStatus() != QProcess::NormalExit)
    return Failure(QStringLiteral("ended by a signal: %1").arg(process.errorString()));
  const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
  QJsonObject outcome = QJsonDocument::fromJson(lines.last()).object();
  const QJsonValue status = outcome.value(QStringLiteral("status"));
  if (!status.isDouble() || !outcome.value(QStringLiteral("result")).isString())
    return Failure(QStringLiteral("exit status %1, no result line").arg(process.exitCode()));
  if (status.toInt() != process.exitCode())
    return Failure(QStringLiteral("exit status %1 after the result \"%2\"")
                       .arg(process.exitCode())
                       .arg(outcome.value(QStringLiteral("result")).toString()));
  return outcome;
}

// Run in the worker between fork and exec. Its standard input and error are the batch's
// /dev/null, which costs the batch no descriptor per worker. SIGTERM is how the batch ends a
// worker's run, even when the batch itself was started with it ignored; the worker holds the
// signals that end a run until its own notice exists, so that one sent to it early is not lost.
// It is told SIGTERM when the batch dies, and ends at once when the batch is gone already.
void PrepareWorker(pid_t batch, int null_device) {
  ::dup2(null_device, STDIN_FILENO);
  ::dup2(null_device, STDERR_FILENO);
  (void)::signal(SIGTERM, SIG_DFL);  // cannot fail for a valid signal
  BlockInterrupts();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != batch) ::_exit(kExitNotAllProgrammed);
}

}  // namespace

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

bool ReaderBatch::OpenLog(QString* error) {
  if (options_.log_path.isEmpty()) return true;
  if (!IsWritableOutputKind(options_.log_path)) {
    *error = QStringLiteral("the log %1 is not a regular file").arg(options_.log_path);
    return false;
  }
  // Appended whole lines: several batches may share a log.
  log_ = ::open(QFile::encodeName(options_.log_path).constData(),
                O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (log_ >= 0) return true;
  *error = QStringLiteral("cannot write the log %1: %2")
               .arg(options_.log_path, QString::fromLocal8Bit(std::strerror(errno)));
  return false;
}

int ReaderBatch::Run() {
  Interrupts().AlsoOnBrokenPipe();
  if (output_.ErrIsTerminal()) live_timer_->start();
  QEventLoop loop;
  const auto end_when_done = [this, &loop] {
    if (workers_.empty() && (interrupted_ || CountReached())) loop.quit();
  };
  connect(this, &ReaderBatch::Progressed, &loop, end_when_done);
  loop.exec();
  if (live_shown_) output_.ErrPart(QStringLiteral("\r\033[K"));
  return all_ok_ ? kExitOk : kExitNotAllProgrammed;
}

bool ReaderBatch::CountReached() const { return options_.count > 0 && finished_ >= options_.count; }

bool ReaderBatch::Waiting(const HidDeviceInfo& device) const {
  return std::any_of(waiting_.begin(), waiting_.end(),
                     [&](const HidDeviceInfo& d) { return d.path == device.path; });
}

void ReaderBatch::Arrived(const HidDeviceInfo& device) {
  if (!LooksLikeReader(DeviceName(device), device.feature_report_length)) return;
  const int taken = started_ + static_cast<int>(waiting_.size());
  if (interrupted_ || (options_.count > 0 && taken >= options_.count) || Waiting(device)) return;
  const bool busy = std::any_of(workers_.begin(), workers_.end(), [&](const auto& worker) {
    return worker->device.path == device.path;
  });
  // Its run is failing now that it was gone: it starts again once that run has ended.
  if (busy) {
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
    const std::vector<HidDeviceInfo> attached = controller_.Devices();
    if (std::any_of(attached.begin(), attached.end(),
                    [&](const HidDeviceInfo& d) { return d.SameDevice(device); }))
      Start(device);
  }
}

QStringList ReaderBatch::WorkerArguments(const HidDeviceInfo& device) const {
  QStringList args{QStringLiteral("program"), QStringLiteral("--verify"), QStringLiteral("--json"),
                   QStringLiteral("--device")};
  if (!device.path.startsWith(kEmulatedPrefix)) return args << device.path << options_.setup_args;
  // An emulated reader lives in one process: the worker makes its own, with the same faults.
  const int index = device.path.mid(kEmulatedPrefix.size()).toInt() - 1;
  const QString spec = options_.emulate_values.value(index);
  return args << kEmulatedPrefix + u'1'
              << (spec.isEmpty() ? QStringLiteral("--emulate-reader")
                                 : QStringLiteral("--emulate-reader=") + spec)
              << options_.setup_args;
}

void ReaderBatch::Start(const HidDeviceInfo& device) {
  ++started_;
  auto worker = std::make_unique<Worker>(Worker{device, new QProcess(this), {}, {}});
  Worker* const started = worker.get();
  QProcess* const process = started->process;
  process->setInputChannelMode(QProcess::ForwardedInputChannel);
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const pid_t batch = ::getpid();
  const int null_device = null_device_;
  process->setChildProcessModifier([batch, null_device] { PrepareWorker(batch, null_device); });
  connect(process, &QProcess::finished, this, [this, started] { Ended(started); });
  connect(process, &QProcess::errorOccurred, this, [this, started](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart) return;
    started->start_error = started->process->errorString();
    // Told once start() has returned: the worker is not ended from inside its own start.
    QMetaObject::invokeMethod(
        this, [this, started] { Ended(started); }, Qt::QueuedConnection);
  });
  started->clock.start();
  workers_.push_back(std::move(worker));
  process->start(options_.program, WorkerArguments(device));
}

void ReaderBatch::Ended(Worker* worker) {
  // A worker that failed to start may also be told finished: it is logged once.
  if (std::none_of(workers_.begin(), workers_.end(),
                   [worker](const auto& w) { return w.get() == worker; }))
    return;
  const double seconds = static_cast<double>(worker->clock.elapsed()) / 1000.0;
  const QJsonObject outcome = WorkerOutcome(*worker->process, worker->start_error);
  const int status = outcome.value(QStringLiteral("status")).toInt();
  const QString result = status == kExitTransactionFailed + 4
                             ? QStringLiteral("aborted by the user")
                             : outcome.value(QStringLiteral("result")).toString();
  const QString message = outcome.value(QStringLiteral("message")).toString();
  const QJsonObject identity = PhysicalIdentity(worker->device.path);
  QJsonObject entry{
      {"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
      {"device", worker->device.path},
      {"physical_path", identity.value(QStringLiteral("physical_path"))},
      {"serial", identity.value(QStringLiteral("serial"))},
      {"result", result},
      {"status", status},
      {"message", message},
      {"seconds", seconds},
  };
  for (auto field = options_.setup_fields.begin(); field != options_.setup_fields.end(); ++field)
    entry.insert(field.key(), field.value());
  // With --backup, the memory the reader held before, as the worker kept it (empty when none).
  for (const char* key : {"backup", "previous_sha256"}) {
    if (const QJsonValue value = outcome.value(QLatin1String(key)); value.isString())
      entry.insert(QLatin1String(key), value);
  }
  Log(entry);

  if (live_shown_) output_.ErrPart(QStringLiteral("\r\033[K"));
  const QString where = identity.value(QStringLiteral("physical_path")).toString();
  output_.Out(
      QStringLiteral("%1%2  %3  %4 s%5")
          .arg(worker->device.path,
               where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(where), result,
               QString::number(seconds, 'f', 1),
               status == kExitOk ? QString() : QStringLiteral("  ") + message.simplified()));
  if (status != kExitOk) all_ok_ = false;
  ++finished_;

  const HidDeviceInfo device = worker->device;
  worker->process->deleteLater();
  std::erase_if(workers_, [worker](const auto& w) { return w.get() == worker; });
  if (plugged_again_.removeAll(device.path) > 0) Arrived(device);
  StartWaiting();
  Q_EMIT Progressed();
}

void ReaderBatch::Interrupt(int signal) {
  // Output that nobody reads any more: the batch cannot tell its results.
  if (signal == SIGPIPE) all_ok_ = false;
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
  Q_EMIT Progressed();
}

void ReaderBatch::DrawLive() {
  if (workers_.empty()) return;
  QStringList runs;
  for (const auto& worker : workers_)
    runs << QStringLiteral("%1 %2 s").arg(worker->device.path).arg(worker->clock.elapsed() / 1000);
  output_.ErrPart(QStringLiteral("\r\033[Kprogramming %1: %2")
                      .arg(workers_.size())
                      .arg(runs.join(QStringLiteral(", "))));
  live_shown_ = true;
}

// Each line goes out in one write, so that it lands whole even beside another batch's. A log
// that cannot be written is told once; the readers' runs go on, but the batch is not a success.
void ReaderBatch::Log(const QJsonObject& entry) {
  if (log_ < 0) return;
  const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
  ssize_t written = -1;
  do {
    written = ::write(log_, line.constData(), static_cast<size_t>(line.size()));
  } while (written < 0 && errno == EINTR);
  if (written == line.size()) return;
  const QString why =
      written < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                  : QStringLiteral("only %1 of %2 bytes written").arg(written).arg(line.size());
  output_.Err(
      QStringLiteral("kardivo program: cannot write the log %1: %2").arg(options_.log_path, why));
  (void)::close(log_);  // already failed and told
  log_ = -1;
  all_ok_ = false;
}
