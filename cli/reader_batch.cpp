#include "cli/reader_batch.h"

#include <signal.h>

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>
#include <algorithm>

#include "cli/cli_output.h"
#include "cli/exit_status.h"
#include "cli/interrupt_notice.h"
#include "cli/output_file_kind.h"
#include "reader/device_identity.h"
#include "reader/hid_device_controller.h"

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

// The worker's JSON line, or what took its place when the worker ended without one.
QJsonObject WorkerOutcome(QProcess& process) {
  const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
  const QJsonObject outcome = QJsonDocument::fromJson(lines.last()).object();
  if (process.exitStatus() == QProcess::NormalExit && outcome.contains(QStringLiteral("status")))
    return outcome;
  const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return {{"result", ExitStatusResult(status)},
          {"status", status},
          {"message", QStringLiteral("the run ended without telling how (%1)")
                          .arg(process.exitStatus() == QProcess::NormalExit
                                   ? QStringLiteral("exit status %1").arg(status)
                                   : process.errorString())}};
}

}  // namespace

ReaderBatch::ReaderBatch(CliOutput& output, HidDeviceController& controller, BatchOptions options)
    : output_(output),
      controller_(controller),
      options_(std::move(options)),
      live_timer_(new QTimer(this)) {
  connect(&controller_, &HidDeviceController::Arrival, this, &ReaderBatch::Arrived);
  connect(&Interrupts(), &InterruptNotice::Interrupted, this, &ReaderBatch::Interrupt);
  live_timer_->setInterval(kLiveIntervalMs);
  connect(live_timer_, &QTimer::timeout, this, &ReaderBatch::DrawLive);
}

ReaderBatch::~ReaderBatch() = default;

bool ReaderBatch::OpenLog(QString* error) {
  if (options_.log_path.isEmpty()) return true;
  if (!IsWritableOutputKind(options_.log_path)) {
    *error = QStringLiteral("the log %1 is not a regular file").arg(options_.log_path);
    return false;
  }
  log_.setFileName(options_.log_path);
  // A device (/dev/stdout) cannot seek to its end: it is written as it is.
  const QIODevice::OpenMode append =
      QFileInfo(options_.log_path).isFile() || !QFileInfo::exists(options_.log_path)
          ? QIODevice::Append
          : QIODevice::NotOpen;
  if (log_.open(QIODevice::WriteOnly | append | QIODevice::Text)) return true;
  *error = QStringLiteral("cannot write the log %1: %2").arg(options_.log_path, log_.errorString());
  return false;
}

int ReaderBatch::Run() {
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

void ReaderBatch::Arrived(const HidDeviceInfo& device) {
  if (!LooksLikeReader(DeviceName(device), device.feature_report_length)) return;
  if (interrupted_ || (options_.count > 0 && started_ >= options_.count)) return;
  const bool busy = std::any_of(workers_.begin(), workers_.end(), [&](const auto& worker) {
    return worker->device.path == device.path;
  });
  // Its run is failing now that it was gone: it starts again once that run has ended.
  if (busy) {
    plugged_again_.append(device.path);
    return;
  }
  Start(device);
}

QStringList ReaderBatch::WorkerArguments(const HidDeviceInfo& device) const {
  QStringList args{QStringLiteral("program")};
  args << options_.setup_args << QStringLiteral("--verify") << QStringLiteral("--json");
  if (!device.path.startsWith(kEmulatedPrefix))
    return args << QStringLiteral("--device") << device.path;
  // An emulated reader lives in one process: the worker makes its own, with the same faults.
  const int index = device.path.mid(kEmulatedPrefix.size()).toInt() - 1;
  const QString spec = options_.emulate_values.value(index);
  return args << QStringLiteral("--device") << kEmulatedPrefix + u'1'
              << (spec.isEmpty() ? QStringLiteral("--emulate-reader")
                                 : QStringLiteral("--emulate-reader=") + spec);
}

void ReaderBatch::Start(const HidDeviceInfo& device) {
  ++started_;
  auto worker = std::make_unique<Worker>(Worker{device, new QProcess(this), {}});
  Worker* const started = worker.get();
  started->process->setStandardErrorFile(QProcess::nullDevice());
  connect(started->process, &QProcess::finished, this, [this, started] { Ended(started); });
  connect(started->process, &QProcess::errorOccurred, this,
          [this, started](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) Ended(started);
          });
  started->clock.start();
  workers_.push_back(std::move(worker));
  started->process->start(options_.program, WorkerArguments(device));
}

void ReaderBatch::Ended(Worker* worker) {
  const double seconds = static_cast<double>(worker->clock.elapsed()) / 1000.0;
  QJsonObject outcome = WorkerOutcome(*worker->process);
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
  if (plugged_again_.removeAll(device.path) > 0) {
    const std::vector<HidDeviceInfo> attached = controller_.Devices();
    if (std::any_of(attached.begin(), attached.end(),
                    [&](const HidDeviceInfo& d) { return d.SameDevice(device); }))
      Arrived(device);
  }
  Q_EMIT Progressed();
}

void ReaderBatch::Interrupt() {
  interrupted_ = true;
  // A worker started from a terminal has had the signal already; one started otherwise has not.
  for (const auto& worker : workers_)
    ::kill(static_cast<pid_t>(worker->process->processId()), SIGINT);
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

// A log that cannot be written is told once; the readers' runs go on, but the batch is not a
// success.
void ReaderBatch::Log(const QJsonObject& entry) {
  if (!log_.isOpen()) return;
  const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
  if (log_.write(line) == line.size() && log_.flush()) return;
  output_.Err(QStringLiteral("kardivo program: cannot write the log %1: %2")
                  .arg(log_.fileName(), log_.errorString()));
  log_.close();
  all_ok_ = false;
}
