/*
 * Prepares one reader's run in a worker process and turns its ending into a log line. The argument
 * builders and NewBatchWorker describe the process; once it has ended, BatchWorkerOutcome weighs
 * the collected output against the exit status, and BatchLogEntry or AuditLogEntry makes the entry
 * that AppendBatchLogLine writes. A run that could not start, was killed or contradicts itself
 * gets the same result, status and message keys as a normal one, so the log code needs no second
 * path. Nothing is kept between calls; the log is a descriptor the caller holds.
 */
#include "cli/batch_worker.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "cli/exit_status.h"
#include "cli/interrupt_notice.h"
#include "cli/output_file_kind.h"
#include "core/system_text.h"
#include "setup/line_log.h"

namespace {

const QString kEmulatedPrefix = QStringLiteral("emulated:");

// Uses the keys of a worker's own result line, so that BatchLogEntry reads both alike.
QJsonObject Failure(const QString& why) {
  return {{"result", ExitStatusResult(kExitFailure)},
          {"status", kExitFailure},
          {"message", QStringLiteral("the run ended without telling how (%1)").arg(why)}};
}

// The worker's standard input and error are the batch's /dev/null, which costs the batch no
// descriptor per worker. SIGTERM is how the batch ends a worker's run, even when the batch itself
// was started with it ignored; the worker holds the signals that end a run until its own notice
// exists, so that one sent to it early is not lost. It is told SIGTERM when the batch dies, and
// ends at once when the batch is gone already.
void PrepareBatchWorker(pid_t batch, int null_device) {
  ::dup2(null_device, STDIN_FILENO);
  ::dup2(null_device, STDERR_FILENO);
  (void)::signal(SIGTERM, SIG_DFL);  // cannot fail for a valid signal
  BlockInterrupts();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Compared only after the death signal is armed: a batch that died before the prctl sends no
  // signal, but the changed parent id shows it. _exit leaves out the exit handlers and unwritten
  // stdio buffers copied from the batch.
  if (::getppid() != batch) ::_exit(kExitNotAllProgrammed);
}

// The worker's command, then "--device" and the reader, then the setup's arguments.
QStringList WorkerArguments(QStringList args, const HidDeviceInfo& device,
                            const QStringList& setup_args, const QStringList& emulate_values) {
  args << QStringLiteral("--device");
  if (!device.path.startsWith(kEmulatedPrefix)) return args << device.path << setup_args;
  // The numbers begin at 1: "emulated:3" takes emulate_values[2]. An index outside the list,
  // including the -1 that text without a number gives, yields an empty spec and so a reader
  // without faults.
  const int index = device.path.mid(kEmulatedPrefix.size()).toInt() - 1;
  const QString spec = emulate_values.value(index);
  // The worker attaches a single emulated reader, so there it is number 1, whatever its number in
  // the batch.
  return args << kEmulatedPrefix + u'1'
              << (spec.isEmpty() ? QStringLiteral("--emulate-reader")
                                 : QStringLiteral("--emulate-reader=") + spec)
              << setup_args;
}

}  // namespace

QStringList BatchWorkerArguments(const HidDeviceInfo& device, const QStringList& setup_args,
                                 const QStringList& emulate_values, const QString& backup_folder,
                                 bool progress_lines) {
  QStringList args{QStringLiteral("program"), QStringLiteral("--verify"), QStringLiteral("--json")};
  if (!backup_folder.isEmpty()) args << QStringLiteral("--backup") << backup_folder;
  if (progress_lines) args << QStringLiteral("--progress");
  return WorkerArguments(args, device, setup_args, emulate_values);
}

QStringList AuditWorkerArguments(const HidDeviceInfo& device, const QStringList& setup_args,
                                 const QStringList& emulate_values) {
  return WorkerArguments({QStringLiteral("verify"), QStringLiteral("--json")}, device, setup_args,
                         emulate_values);
}

QProcess* NewBatchWorker(QObject* parent, int null_device) {
  auto* process = new QProcess(parent);
  // With both channels forwarded QProcess makes no pipes for them, and the modifier below then
  // puts null_device in their place. Standard output stays a pipe, because the result line comes
  // through it.
  process->setInputChannelMode(QProcess::ForwardedInputChannel);
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Taken here, in the batch: the modifier runs in the child after the fork, where getpid would
  // give the child's own id.
  const pid_t batch = ::getpid();
  process->setChildProcessModifier(
      [batch, null_device] { PrepareBatchWorker(batch, null_device); });
  return process;
}

QString WorkerDescriptorShortage(int null_device) {
  // The output pipe, the pipe that tells the start, the process descriptor, and one to spare.
  constexpr int kWorkerDescriptors = 6;
  std::array<int, kWorkerDescriptors> taken{};
  // -1 marks a place not taken, so that the closing loop passes over it after an early end.
  taken.fill(-1);
  QString shortage;
  // /dev/null may be missing itself for the same reason; standard error is always open.
  const int model = null_device >= 0 ? null_device : STDERR_FILENO;
  for (int& descriptor : taken) {
    // Enough room is proved by really taking the descriptors. If the fourth call fails, three are
    // held and the fourth place is negative, so exactly three are closed below.
    descriptor = ::fcntl(model, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) {
      // errno is read before the closing loop, whose calls could change it.
      shortage = QString::fromLocal8Bit(std::strerror(errno));
      break;
    }
  }
  for (const int descriptor : taken)
    if (descriptor >= 0) (void)::close(descriptor);  // duplicates of /dev/null, only counted
  return shortage;
}

QJsonObject BatchWorkerOutcome(const QProcess& process, const QByteArray& output,
                               const QString& start_error) {
  // Comes first, because a process that never started has no exit status worth reading.
  if (!start_error.isEmpty())
    return {{"result", ExitStatusResult(kExitFailure)},
            {"status", kExitFailure},
            {"message", QStringLiteral("the run could not be started: %1").arg(start_error)}};
  if (process.exitStatus() != QProcess::NormalExit)
    return Failure(QStringLiteral("ended by a signal: %1").arg(process.errorString()));
  // Only the last line is the result; progress lines may stand before it. Without trimmed, the
  // final line break would leave an empty last element. Empty output still splits into one empty
  // element, so last() is valid and the check for a result line fails as it should.
  const QList<QByteArray> lines = output.trimmed().split('\n');
  QJsonObject outcome = QJsonDocument::fromJson(lines.last()).object();
  const QJsonValue status = outcome.value(QStringLiteral("status"));
  if (!status.isDouble() || !outcome.value(QStringLiteral("result")).isString())
    return Failure(QStringLiteral("exit status %1, no result line").arg(process.exitCode()));
  // The line and the exit status must agree. A worker that prints status 0 but exits with 1 failed
  // after its result was printed, so the run is logged as a failure that names both.
  if (status.toInt() != process.exitCode())
    return Failure(QStringLiteral("exit status %1 after the result \"%2\"")
                       .arg(process.exitCode())
                       .arg(outcome.value(QStringLiteral("result")).toString()));
  return outcome;
}

// A line that is not JSON parses to an empty object and gives false. On false, position and of are
// left untouched.
bool BatchProgressLine(const QByteArray& line, int* position, int* of) {
  const QJsonObject object = QJsonDocument::fromJson(line).object();
  const QJsonValue progress = object.value(QStringLiteral("progress"));
  const QJsonValue maximum = object.value(QStringLiteral("of"));
  if (!progress.isDouble() || !maximum.isDouble()) return false;
  *position = progress.toInt();
  *of = maximum.toInt();
  return true;
}

QJsonObject BatchLogEntry(const HidDeviceInfo& device, const QJsonObject& outcome, double seconds,
                          const QJsonObject& setup_fields, bool backups) {
  // A failed transaction's status is a base plus an error number; error 4 gets its own wording
  // here, and other statuses keep the worker's result text.
  const int status = outcome.value(QStringLiteral("status")).toInt();
  const QString result = status == kExitTransactionFailed + 4
                             ? QStringLiteral("aborted by the user")
                             : outcome.value(QStringLiteral("result")).toString();
  // Looked up when the entry is made, not when the run began: a reader unplugged by then leaves
  // both fields empty.
  const QJsonObject identity = PhysicalIdentity(device.path);
  QJsonObject entry{
      {"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
      {"device", EscapedSystemText(device.path)},
      {"physical_path", identity.value(QStringLiteral("physical_path"))},
      {"serial", identity.value(QStringLiteral("serial"))},
      {"result", result},
      {"status", status},
      {"message", outcome.value(QStringLiteral("message")).toString()},
      {"seconds", seconds},
  };
  // insert replaces an existing key, so a setup field with the name of one above would win.
  for (auto field = setup_fields.begin(); field != setup_fields.end(); ++field)
    entry.insert(field.key(), field.value());
  if (backups) {
    for (const char* key : {"backup", "previous_sha256"})
      entry.insert(QLatin1String(key), outcome.value(QLatin1String(key)).toString());
  }
  return entry;
}

QJsonObject AuditLogEntry(const HidDeviceInfo& device, const QJsonObject& outcome, double seconds,
                          const QJsonObject& setup_fields) {
  QJsonObject entry = BatchLogEntry(device, outcome, seconds, setup_fields, false);
  const int status = entry.value(QStringLiteral("status")).toInt();
  // With other statuses no comparison was completed, so the worker's own result and message stay.
  if (status != kExitOk && status != kExitReadBackDiffers) return entry;
  entry.insert(QStringLiteral("result"),
               status == kExitOk ? QStringLiteral("matches") : QStringLiteral("differs"));
  const QJsonArray fields = outcome.value(QStringLiteral("fields")).toArray();
  const QJsonArray addresses = outcome.value(QStringLiteral("addresses")).toArray();
  entry.insert(QStringLiteral("fields"), fields);
  entry.insert(QStringLiteral("addresses"), addresses);
  QStringList names;
  for (const auto& field : fields)
    names << field.toObject().value(QStringLiteral("name")).toString();
  // Addresses name the differences only when no field is listed: addresses 5 and 18 give "memory
  // 5, memory 18". When both lists are empty, so is the message.
  if (names.isEmpty()) {
    for (const auto& address : addresses)
      names << QStringLiteral("memory %1")
                   .arg(address.toObject().value(QStringLiteral("address")).toInt());
  }
  entry.insert(QStringLiteral("message"), names.join(QStringLiteral(", ")));
  return entry;
}

QJsonObject PhysicalIdentity(const QString& path) {
  // "/dev/hidraw3" leads to /sys/class/hidraw/hidraw3/device/uevent; only the last part of the
  // path is used.
  QFile uevent(
      QStringLiteral("/sys/class/hidraw/%1/device/uevent").arg(QFileInfo(path).fileName()));
  QJsonObject identity{{"physical_path", ""}, {"serial", ""}};
  // The prefix is tested first, so that nothing is opened for an emulated reader's path.
  if (!path.startsWith(QStringLiteral("/dev/")) || !uevent.open(QIODevice::ReadOnly))
    return identity;
  for (const QByteArray& line : uevent.readAll().split('\n')) {
    // Both names are 9 characters long with their "=", hence mid(9). The device supplies the text,
    // so it is escaped before it reaches a log.
    if (line.startsWith("HID_PHYS="))
      identity["physical_path"] = EscapedSystemText(QString::fromUtf8(line.mid(9)));
    if (line.startsWith("HID_UNIQ="))
      identity["serial"] = EscapedSystemText(QString::fromUtf8(line.mid(9)));
  }
  return identity;
}

int OpenBatchLog(const QString& path, QString* error) {
  // Checked before opening, so that a path of the wrong kind is never opened for writing.
  if (!IsWritableOutputKind(path)) {
    *error = QStringLiteral("the log %1 is not a regular file").arg(path);
    return -1;
  }
  // Appended whole lines: several batches may share a log.
  QString why;
  const int log = OpenLineLog(path, &why);
  if (log < 0) *error = QStringLiteral("cannot write the log %1: %2").arg(path, why);
  return log;
}

QString AppendBatchLogLine(int log, const QJsonObject& entry) {
  // Compact JSON has no line breaks of its own and escapes those inside strings, so an entry stays
  // one line.
  return AppendLogLine(log, QJsonDocument(entry).toJson(QJsonDocument::Compact));
}
