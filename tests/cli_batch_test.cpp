// kardivo program --each: the built tool and its worker processes, with emulated readers, the
// system's devices hidden behind an empty umockdev tree, and the waits cut to a share of their
// length through KARDIVO_WAIT_PERCENT so that no worker takes the protocol's real seconds.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>
#include <csignal>
#include <functional>
#include <map>
#include <memory>

#include "backends/emulated/emulated_reader.h"
#include "backends/emulated/emulated_reader_source.h"
#include "cli/cli_output.h"
#include "cli/reader_batch.h"
#include "device/hid_device_controller.h"
#include "setup/setup_files.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/files.h"
#include "tests/support/state_fixture.h"

namespace {

const QString kEmulate = QStringLiteral("--emulate-reader");

class CliBatchTest : public StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    ASSERT_TRUE(empty_system.isValid());
  }

  // One reader with fixed setup 5, run in process by `program`, logged to batch.jsonl.
  BatchOptions OneReaderOptions(const QString& program) const {
    BatchOptions options;
    options.program = program;
    options.setup_args = {"--fixed", "5"};
    options.setup_fields = {{"fixed_setup", 5}};
    options.count = 1;
    options.log_path = Path(QStringLiteral("batch.jsonl"));
    options.emulate_values = {QString()};
    return options;
  }

  QProcessEnvironment Environment(int wait_percent) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("libumockdev-preload.so.0"));
    env.insert(QStringLiteral("UMOCKDEV_DIR"), empty_system.path());
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                   QStringLiteral(":verify_asan_link_order=0"));
    env.insert(QStringLiteral("KARDIVO_WAIT_PERCENT"), QString::number(wait_percent));
    return env;
  }

  // The tool starts with the signals at their defaults, whatever the test runner ignores.
  void Start(QProcess& process, const QStringList& args, int wait_percent = 2) const {
    process.setChildProcessModifier([then = process.childProcessModifier()] {
      for (const int signal : {SIGINT, SIGTERM, SIGHUP}) (void)::signal(signal, SIG_DFL);
      if (then) then();
    });
    process.setProcessEnvironment(Environment(wait_percent));
    process.start(QStringLiteral(KARDIVO_CLI), args);
    ASSERT_TRUE(process.waitForStarted());
  }

  // A setup file of the default setup; its last byte (reserved fill, never sent) is fill.
  QByteArray WriteSetup(const QString& path, char fill = 0) const {
    auto setup = std::make_unique<T_setup_data>();
    SetDefaultSetup(*setup);
    QByteArray bytes(reinterpret_cast<const char*>(setup.get()), sizeof(T_setup_data));
    bytes[bytes.size() - 1] = fill;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    return bytes;
  }

  // The log's entries by device path.
  std::map<QString, QJsonObject> LogEntries() const {
    std::map<QString, QJsonObject> entries;
    QFile file(Path(QStringLiteral("batch.jsonl")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (line.isEmpty()) continue;
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      EXPECT_FALSE(entry.isEmpty()) << line.toStdString();
      entries[entry.value(QStringLiteral("device")).toString()] = entry;
    }
    return entries;
  }

  QTemporaryDir empty_system;
};

// Three readers at the start: one goes well, one is unplugged in the middle of its run, one
// answers with a CRC error. Each run ends on its own and is logged; the batch says not all went.
TEST_F(CliBatchTest, EachReaderIsProgrammedInARunOfItsOwn) {
  QProcess process;
  Start(process, {"program", "--fixed", "3", "--each", "--count", "3", "--log",
                  Path(QStringLiteral("batch.jsonl")), kEmulate, "--emulate-reader=unplug@40",
                  "--emulate-reader=crc@7"});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 8);
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("^emulated:1  done  [0-9.]+ s$"),
                                              QRegularExpression::MultilineOption)))
      << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("  transaction failed  ")));
  EXPECT_TRUE(out.contains(QStringLiteral(
      "s  Error receiving data from USB Kardivo III Memory #40 !! Check connection.\n")))
      << out.toStdString();
  EXPECT_EQ(process.readAllStandardError(),
            "kardivo program: not every reader was programmed and verified\n");

  const auto entries = LogEntries();
  ASSERT_EQ(entries.size(), 3U);
  const QJsonObject done = entries.at(QStringLiteral("emulated:1"));
  EXPECT_EQ(done.value(QStringLiteral("result")), QStringLiteral("done"));
  EXPECT_EQ(done.value(QStringLiteral("status")), 0);
  EXPECT_EQ(done.value(QStringLiteral("message")),
            QStringLiteral("Read back: all 105 bytes as written."));
  EXPECT_EQ(done.value(QStringLiteral("fixed_setup")), 3);
  EXPECT_GT(done.value(QStringLiteral("seconds")).toDouble(), 0.0);
  EXPECT_TRUE(
      QDateTime::fromString(done.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs)
          .isValid());
  EXPECT_EQ(entries.at(QStringLiteral("emulated:2")).value(QStringLiteral("status")), 13);
  EXPECT_EQ(entries.at(QStringLiteral("emulated:3")).value(QStringLiteral("status")), 11);
  EXPECT_EQ(entries.at(QStringLiteral("emulated:3")).value(QStringLiteral("message")),
            QStringLiteral("CRC Error in data to USB Kardivo III! Check connection."));
}

// --count ends the batch after that many readers; the log names the setup file by its SHA-256.
TEST_F(CliBatchTest, CountEndsTheBatchAndTheLogNamesTheSetupFile) {
  const QString setup = Path(QStringLiteral("shop.stp"));
  {
    QFile file(setup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    auto record = std::make_unique<T_setup_data>();
    SetDefaultSetup(*record);
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(record.get()), sizeof(T_setup_data)),
              qint64{sizeof(T_setup_data)});
  }
  QFile file(setup);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString sha256 = QString::fromLatin1(
      QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
  QProcess process;
  Start(process, {"program", setup, "--each", "--count", "2", "--log",
                  Path(QStringLiteral("batch.jsonl")), kEmulate, kEmulate, kEmulate});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_EQ(process.readAllStandardError(), "");
  const auto entries = LogEntries();
  ASSERT_EQ(entries.size(), 2U);
  for (const auto& [device, entry] : entries) {
    SCOPED_TRACE(device.toStdString());
    EXPECT_EQ(entry.value(QStringLiteral("status")), 0);
    EXPECT_EQ(entry.value(QStringLiteral("setup_file")), setup);
    EXPECT_EQ(entry.value(QStringLiteral("setup_sha256")), sha256);
  }
}

// --backup: each worker keeps its reader's memory before writing, and the log names the file and
// its SHA-256; a reader whose memory cannot be read is not written and has no backup.
TEST_F(CliBatchTest, EachReadersPreviousMemoryIsKeptAndLogged) {
  const QString backups = Path(QStringLiteral("backups"));
  QProcess process;
  Start(process, {"program", "--each", "--count", "2", "--backup", backups, "--log",
                  Path(QStringLiteral("batch.jsonl")), kEmulate, "--emulate-reader=noreply@4"});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 8);
  const auto entries = LogEntries();
  ASSERT_EQ(entries.size(), 2U);
  const QJsonObject done = entries.at(QStringLiteral("emulated:1"));
  EXPECT_EQ(done.value(QStringLiteral("status")), 0);
  const QString backup = done.value(QStringLiteral("backup")).toString();
  EXPECT_TRUE(backup.startsWith(backups + QStringLiteral("/emulated_1-"))) << backup.toStdString();
  // A fresh emulated reader holds zeros.
  const QByteArray zeros(105, '\0');
  EXPECT_EQ(ReadAll(backup), zeros);
  EXPECT_EQ(
      done.value(QStringLiteral("previous_sha256")),
      QString::fromLatin1(QCryptographicHash::hash(zeros, QCryptographicHash::Sha256).toHex()));
  const QJsonObject failed = entries.at(QStringLiteral("emulated:2"));
  EXPECT_EQ(failed.value(QStringLiteral("status")), 13);
  EXPECT_EQ(failed.value(QStringLiteral("backup")), QString());
  EXPECT_EQ(failed.value(QStringLiteral("previous_sha256")), QString());
  EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden),
            QStringList{QFileInfo(backup).fileName()});
}

// A log that cannot be written: told, and the batch is no success although the run went well.
TEST_F(CliBatchTest, ALogThatCannotBeWrittenIsTold) {
  QProcess process;
  Start(process, {"program", "--each", "--count", "1", "--log", "/dev/full", kEmulate});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 8);
  EXPECT_TRUE(process.readAllStandardOutput().startsWith("emulated:1  done  "));
  EXPECT_TRUE(process.readAllStandardError().startsWith(
      "kardivo program: cannot write the log /dev/full: "));
}

// A named pipe as the log would block the batch until a reader opened it: refused before any run.
TEST_F(CliBatchTest, ALogThatIsANamedPipeIsRefusedAtOnce) {
  const QString pipe = Path(QStringLiteral("log.pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  QProcess process;
  Start(process, {"program", "--each", "--log", pipe, kEmulate});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_EQ(process.readAllStandardOutput(), "");
  EXPECT_EQ(
      process.readAllStandardError(),
      QStringLiteral("kardivo program: the log %1 is not a regular file\n").arg(pipe).toUtf8());
}

QString Sha256(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Whether the process has its own handler in place for the signal (SigCgt in its status).
bool Catches(qint64 pid, int signal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("SigCgt:"))
      return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (signal - 1))) != 0;
  return false;
}

QList<qint64> Children(qint64 pid) {
  QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QList<qint64> children;
  for (const QByteArray& child : file.readAll().split(' '))
    if (!child.trimmed().isEmpty()) children << child.trimmed().toLongLong();
  return children;
}

// Whether the process runs still (a zombie has ended).
bool Running(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

// The arguments the process was started with.
QList<QByteArray> CommandLine(qint64 pid) {
  QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QList<QByteArray> args = file.readAll().split('\0');
  if (!args.isEmpty() && args.back().isEmpty()) args.pop_back();
  return args;
}

// Polls the condition every 10 ms until it holds or timeout_ms have passed; whether it held.
bool WaitFor(const std::function<bool()>& condition, int timeout_ms = 30000) {
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (condition() || clock.elapsed() > timeout_ms) loop.quit();
  });
  poll.start(10);
  if (!condition()) loop.exec();
  return condition();
}

// The batch's workers, once it has started count of them and each has its own signal handler
// (so that the signal is no longer what ends it by default).
QList<qint64> WorkersUnderWay(const QProcess& batch, int count) {
  QList<qint64> workers;
  WaitFor([&] {
    workers = Children(batch.processId());
    return workers.size() == count && std::all_of(workers.begin(), workers.end(),
                                                  [](qint64 w) { return Catches(w, SIGTERM); });
  });
  return workers;
}

// SIGINT (Ctrl+C), SIGTERM or SIGHUP while two runs are under way: each ends with the reader's
// user-abort report and is logged so; the batch says not all went.
class CliBatchSignalTest : public CliBatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(CliBatchSignalTest, ASignalEndsTheRunsUnderWayAsAbortedByTheUser) {
  QProcess process;
  Start(process,
        {"program", "--each", "--log", Path(QStringLiteral("batch.jsonl")), kEmulate, kEmulate},
        50);
  ASSERT_EQ(WorkersUnderWay(process, 2).size(), 2);
  ::kill(static_cast<pid_t>(process.processId()), GetParam());
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 8);
  const auto entries = LogEntries();
  ASSERT_EQ(entries.size(), 2U);
  for (const auto& [device, entry] : entries) {
    SCOPED_TRACE(device.toStdString());
    EXPECT_EQ(entry.value(QStringLiteral("result")), QStringLiteral("aborted by the user"));
    EXPECT_EQ(entry.value(QStringLiteral("status")), 14);
    EXPECT_EQ(entry.value(QStringLiteral("message")),
              QStringLiteral("User Abort!! Not all data was programmed !!!"));
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, CliBatchSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& signal) {
                           return std::string(sigabbrev_np(signal.param));
                         });

// Standard output that nobody reads: the first line the batch cannot write ends it like a
// signal; the other runs end aborted and are logged.
TEST_F(CliBatchTest, AClosedStandardOutputEndsTheBatch) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ASSERT_EQ(::close(ends[0]), 0);
  QProcess process;
  process.setChildProcessModifier([&ends] { ::dup2(ends[1], STDOUT_FILENO); });
  Start(process,
        {"program", "--each", "--log", Path(QStringLiteral("batch.jsonl")),
         "--emulate-reader=crc@2", kEmulate, kEmulate},
        50);
  ASSERT_EQ(::close(ends[1]), 0);
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 8);
  const auto entries = LogEntries();
  ASSERT_EQ(entries.size(), 3U);
  EXPECT_EQ(entries.at(QStringLiteral("emulated:1")).value(QStringLiteral("status")), 11);
  EXPECT_EQ(entries.at(QStringLiteral("emulated:2")).value(QStringLiteral("status")), 14);
  EXPECT_EQ(entries.at(QStringLiteral("emulated:3")).value(QStringLiteral("status")), 14);
}

// The batch killed outright: its workers are told, end their runs within a transaction, and
// none goes on programming with nobody to record it.
TEST_F(CliBatchTest, WorkersEndWhenTheBatchIsKilled) {
  QProcess process;
  Start(process, {"program", "--each", kEmulate, kEmulate}, 99);
  const QList<qint64> workers = WorkersUnderWay(process, 2);
  ASSERT_EQ(workers.size(), 2);
  ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
  ASSERT_TRUE(process.waitForFinished(60000));
  // A whole run takes more than 12 s at these waits; one transaction well under a second.
  const bool ended =
      WaitFor([&] { return std::none_of(workers.begin(), workers.end(), Running); }, 5000);
  for (const qint64 worker : workers)
    if (Running(worker)) ::kill(static_cast<pid_t>(worker), SIGKILL);
  EXPECT_TRUE(ended);
}

// A single run takes SIGHUP (the terminal closed) like Ctrl+C: the reader's user-abort report.
class CliSingleRunSignalTest : public CliBatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(CliSingleRunSignalTest, ASignalEndsTheRunWithTheUserAbortReport) {
  QProcess process;
  Start(process, {"program", "--fixed", "3", "--json", kEmulate}, 50);
  ASSERT_TRUE(WaitFor([&] { return Catches(process.processId(), SIGINT); }));
  ::kill(static_cast<pid_t>(process.processId()), GetParam());
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 14);
  const QJsonObject outcome = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
  EXPECT_EQ(outcome.value(QStringLiteral("message")),
            QStringLiteral("User Abort!! Not all data was programmed !!!"));
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSingleRunSignalTest, ::testing::Values(SIGINT, SIGHUP),
                         [](const auto& signal) {
                           return std::string(sigabbrev_np(signal.param));
                         });

// A run started with SIGHUP ignored (nohup) keeps ignoring it: the run goes on to the end.
TEST_F(CliBatchTest, AHangupIgnoredFromTheStartStaysIgnored) {
  QProcess process;
  process.setChildProcessModifier([] { (void)::signal(SIGHUP, SIG_IGN); });
  Start(process, {"program", "--fixed", "3", "--json", kEmulate}, 10);
  ASSERT_TRUE(WaitFor([&] { return Catches(process.processId(), SIGINT); }));
  ::kill(static_cast<pid_t>(process.processId()), SIGHUP);
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
}

// Workers that never say how their run went: none is "done", each failure says why.
struct SilentWorker {
  const char* program;
  const char* message;
};

class CliBatchSilentWorkerTest : public CliBatchTest,
                                 public ::testing::WithParamInterface<SilentWorker> {};

TEST_P(CliBatchSilentWorkerTest, AWorkerWithoutItsResultIsAFailure) {
  CapturedOutput output;
  HidDeviceController controller;
  EmulatedReader reader;
  ListEmulatedReader(controller, reader);
  ReaderBatch batch(output, controller, OneReaderOptions(QString::fromLatin1(GetParam().program)));
  QString error;
  ASSERT_TRUE(batch.OpenLog(&error)) << error.toStdString();
  EXPECT_EQ(batch.Run(), 8);
  const auto entries = LogEntries();
  ASSERT_EQ(entries.size(), 1U);
  const QJsonObject entry = entries.at(QStringLiteral("emulated:1"));
  EXPECT_EQ(entry.value(QStringLiteral("result")), QStringLiteral("failed"));
  EXPECT_EQ(entry.value(QStringLiteral("status")), 1);
  EXPECT_TRUE(entry.value(QStringLiteral("message"))
                  .toString()
                  .startsWith(QString::fromLatin1(GetParam().message)))
      << entry.value(QStringLiteral("message")).toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Workers, CliBatchSilentWorkerTest,
    ::testing::Values(SilentWorker{"/nonexistent/kardivo", "the run could not be started: "},
                      SilentWorker{
                          "/bin/true",
                          "the run ended without telling how (exit status 0, no result line)"}),
    [](const auto& worker) {
      return QFileInfo(QString::fromLatin1(worker.param.program)).fileName().toStdString();
    });

// A worker that cannot be started for lack of descriptors says so, with the system's reason.
TEST_F(CliBatchTest, AWorkerStartedWithoutDescriptorsLeftSaysWhy) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers test memory through a pipe of their own, which the descriptor "
                  "limit of this test takes away: the normal build runs it";
#endif
  CapturedOutput output;
  HidDeviceController controller;
  EmulatedReader reader;
  ListEmulatedReader(controller, reader);
  ReaderBatch batch(output, controller, OneReaderOptions(QStringLiteral(KARDIVO_CLI)));
  QString error;
  ASSERT_TRUE(batch.OpenLog(&error)) << error.toStdString();
  // Room for the batch's own /dev/null and little else.
  const qsizetype open_now = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System).size();
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &previous), 0);
  rlimit low = previous;
  low.rlim_cur = static_cast<rlim_t>(open_now) + 2;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  const int status = batch.Run();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &previous), 0);
  EXPECT_EQ(status, 8);
  const auto entries = LogEntries();
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries.at(QStringLiteral("emulated:1")).value(QStringLiteral("message")).toString(),
            QStringLiteral("the run could not be started: Too many open files"));
}

// Every reader was programmed, but the lines that tell so could not be printed: a batch that has
// met readers ends with 8, not with the 1 of a batch refused before any reader.
class CliBatchLostOutputTest : public CliBatchTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(CliBatchLostOutputTest, ABatchWhoseOutputIsLostExitsEight) {
  QProcess process;
  if (QByteArray(GetParam()) == "full")
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
  else
    // A child that cannot close its output ends at once, and the status below tells.
    process.setChildProcessModifier([] {
      if (::close(STDOUT_FILENO) != 0) ::_exit(127);
    });
  Start(process, {"program", "--each", "--count", "3", "--log", Path(QStringLiteral("batch.jsonl")),
                  kEmulate, kEmulate, kEmulate});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 8);
  EXPECT_TRUE(process.readAllStandardError().contains("cannot write the output: "));
  const auto entries = LogEntries();
  ASSERT_EQ(entries.size(), 3U);
  for (const auto& [device, entry] : entries)
    EXPECT_EQ(entry.value(QStringLiteral("result")), QStringLiteral("done"))
        << device.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Outputs, CliBatchLostOutputTest, ::testing::Values("full", "closed"));

// A log whose last line was cut short (by an earlier batch over a file-size limit) is mended
// before the next line: every line after it reads as JSON.
TEST_F(CliBatchTest, ALogLeftWithACutLineGetsWholeLinesAfterIt) {
  WriteAll(Path(QStringLiteral("batch.jsonl")), "{\"device\":\"cut\",\"res");
  QProcess process;
  Start(process, {"program", "--each", "--count", "1", "--log", Path(QStringLiteral("batch.jsonl")),
                  kEmulate});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QList<QByteArray> lines = ReadAll(Path(QStringLiteral("batch.jsonl"))).split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines.at(0), "{\"device\":\"cut\",\"res");
  EXPECT_EQ(QJsonDocument::fromJson(lines.at(1)).object().value(QStringLiteral("result")),
            QStringLiteral("done"));
  EXPECT_EQ(lines.at(2), "");
}

// A low descriptor limit: the readers wait their turn instead of failing unstarted, and every
// one is programmed.
TEST_F(CliBatchTest, ALowDescriptorLimitMakesReadersWaitTheirTurn) {
  QStringList args{"-c",
                   "ulimit -n 40 && exec \"$0\" \"$@\"",
                   QStringLiteral(KARDIVO_CLI),
                   "program",
                   "--fixed",
                   "3",
                   "--each",
                   "--count",
                   "16",
                   "--log",
                   Path(QStringLiteral("batch.jsonl"))};
  for (int i = 0; i < 16; ++i) args << kEmulate;
  QProcess process;
  process.setProcessEnvironment(Environment(2));
  process.start(QStringLiteral("/bin/sh"), args);
  ASSERT_TRUE(process.waitForFinished(120000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const auto entries = LogEntries();
  EXPECT_EQ(entries.size(), 16U);
  for (const auto& [device, entry] : entries) {
    SCOPED_TRACE(device.toStdString());
    EXPECT_EQ(entry.value(QStringLiteral("result")), QStringLiteral("done"));
    EXPECT_EQ(entry.value(QStringLiteral("message")),
              QStringLiteral("Read back: all 105 bytes as written."));
  }
}

// The setup file replaced while the batch runs: the workers still get the bytes the batch read
// and checked, and the log's SHA-256 is theirs.
TEST_F(CliBatchTest, EveryWorkerGetsTheSetupTheBatchRead) {
  const QString setup = Path(QStringLiteral("shop.stp"));
  const QByteArray first = WriteSetup(setup, 1);
  QProcess process;
  Start(process,
        {"program", "--each", "--count", "2", "--log", Path(QStringLiteral("batch.jsonl")),
         kEmulate, kEmulate, "--", setup},
        10);
  const QList<qint64> workers = WorkersUnderWay(process, 2);
  ASSERT_EQ(workers.size(), 2);
  WriteSetup(setup, 2);
  for (const qint64 worker : workers) {
    const QList<QByteArray> args = CommandLine(worker);
    const auto setup_operand = std::find_if(
        args.begin(), args.end(), [](const QByteArray& arg) { return arg.endsWith(".stp"); });
    ASSERT_NE(setup_operand, args.end()) << QByteArrayList(args).join(' ').toStdString();
    EXPECT_EQ(Sha256(ReadAll(QFile::decodeName(*setup_operand))), Sha256(first));
  }
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0);
  const auto entries = LogEntries();
  ASSERT_EQ(entries.size(), 2U);
  for (const auto& [device, entry] : entries) {
    SCOPED_TRACE(device.toStdString());
    EXPECT_EQ(entry.value(QStringLiteral("result")), QStringLiteral("done"));
    EXPECT_EQ(entry.value(QStringLiteral("setup_file")), setup);
    EXPECT_EQ(
        entry.value(QStringLiteral("setup_sha256")),
        QString::fromLatin1(QCryptographicHash::hash(first, QCryptographicHash::Sha256).toHex()));
  }
}

// Setup files named as a single run takes them: after "--" a name may start with "-", and a
// name need not be UTF-8.
struct SetupName {
  const char* test;
  QByteArray name;      // in the batch's working folder
  QString logged_tail;  // the end of the log's setup_file
};

class CliBatchSetupNameTest : public CliBatchTest,
                              public ::testing::WithParamInterface<SetupName> {};

TEST_P(CliBatchSetupNameTest, TheSetupFileIsFoundByItsName) {
  const QByteArray bytes = WriteSetup(Path(QStringLiteral("named.stp")), 3);
  ASSERT_EQ(::rename(QFile::encodeName(Path(QStringLiteral("named.stp"))).constData(),
                     (QFile::encodeName(dir.path()) + '/' + GetParam().name).constData()),
            0);
  // The name's bytes reach the tool through the shell's printf (octal escapes): QProcess passes
  // text.
  QString escaped;
  for (const char byte : GetParam().name)
    escaped += QStringLiteral("\\%1").arg(static_cast<unsigned char>(byte), 3, 8, QChar(u'0'));
  QProcess process;
  process.setProcessEnvironment(Environment(2));
  process.setWorkingDirectory(dir.path());
  process.start(QStringLiteral("/bin/sh"),
                {"-c",
                 "exec \"$0\" program --each --count 1 --log batch.jsonl --emulate-reader -- "
                 "\"$(printf \"$1\")\"",
                 QStringLiteral(KARDIVO_CLI), escaped});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const auto entries = LogEntries();
  ASSERT_EQ(entries.size(), 1U);
  const QJsonObject entry = entries.at(QStringLiteral("emulated:1"));
  EXPECT_EQ(entry.value(QStringLiteral("result")), QStringLiteral("done"));
  EXPECT_TRUE(entry.value(QStringLiteral("setup_file")).toString().endsWith(GetParam().logged_tail))
      << entry.value(QStringLiteral("setup_file")).toString().toStdString();
  EXPECT_EQ(entry.value(QStringLiteral("setup_sha256")), Sha256(bytes));
}

INSTANTIATE_TEST_SUITE_P(Names, CliBatchSetupNameTest,
                         ::testing::Values(SetupName{"Dash", "-x.stp", QStringLiteral("-x.stp")},
                                           SetupName{"NotUtf8", "caf\xe9.stp",
                                                     QStringLiteral("caf\uFFFD.stp")}),
                         [](const auto& name) { return std::string(name.param.test); });

// Shortened waits are for emulated readers only: a run that could meet a real reader is refused.
TEST_F(CliBatchTest, ShortenedWaitsAreRefusedWithoutEmulatedReaders) {
  QProcess process;
  Start(process, {"program", "--fixed", "3"}, 50);
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_EQ(process.readAllStandardOutput(), "");
  EXPECT_TRUE(process.readAllStandardError().startsWith(
      "kardivo: KARDIVO_WAIT_PERCENT shortens the reader's waits"));
}

// A reader plugged in while another's run is under way gets a run of its own.
TEST_F(CliBatchTest, AReaderPluggedInDuringTheBatchIsProgrammedToo) {
  qputenv("KARDIVO_WAIT_PERCENT", "2");
  CapturedOutput output;
  HidDeviceController controller;
  EmulatedReader first;
  EmulatedReader second;
  ListEmulatedReader(controller, first);
  ReaderBatch batch(output, controller,
                    {QStringLiteral(KARDIVO_CLI),
                     {"--fixed", "5"},
                     {{"fixed_setup", 5}},
                     2,
                     Path(QStringLiteral("batch.jsonl")),
                     {QString(), QString()},
                     2,
                     {}});
  QString error;
  ASSERT_TRUE(batch.OpenLog(&error)) << error.toStdString();
  QTimer::singleShot(0, [&] {
    ListEmulatedReader(controller, second);
    controller.Rescan();
  });
  EXPECT_EQ(batch.Run(), 0);
  qunsetenv("KARDIVO_WAIT_PERCENT");
  const auto entries = LogEntries();
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_EQ(entries.at(QStringLiteral("emulated:2")).value(QStringLiteral("result")),
            QStringLiteral("done"));
  EXPECT_TRUE(output.out.contains("emulated:2  done  ")) << output.out.toStdString();
}

}  // namespace
