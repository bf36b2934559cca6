// kardivo program --each: the built tool and its worker processes, with emulated readers, the
// system's devices hidden behind an empty umockdev tree, and the waits cut to a share of their
// length through KARDIVO_WAIT_PERCENT so that no worker takes the protocol's real seconds.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>
#include <csignal>
#include <map>

#include "cli/cli_output.h"
#include "cli/reader_batch.h"
#include "reader/emulated_reader.h"
#include "reader/hid_device_controller.h"
#include "setup/setup_files.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/state_fixture.h"

namespace {

const QString kEmulate = QStringLiteral("--emulate-reader");

class CliBatchTest : public StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    ASSERT_TRUE(empty_system.isValid());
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

  void Start(QProcess& process, const QStringList& args, int wait_percent = 2) const {
    process.setProcessEnvironment(Environment(wait_percent));
    process.start(QStringLiteral(KARDIVO_CLI), args);
    ASSERT_TRUE(process.waitForStarted());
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
    SetDefaultSetup();
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(&State().setup_data), sizeof(T_setup_data)),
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

// Whether the process has its own SIGINT handler in place (bit 1 of the caught signals).
bool CatchesInterrupt(const QString& pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("SigCgt:"))
      return (line.mid(7).trimmed().toULongLong(nullptr, 16) & 2U) != 0;
  return false;
}

QStringList Children(qint64 pid) {
  QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(file.readAll()).split(u' ', Qt::SkipEmptyParts);
}

// Ctrl+C while two runs are under way: each ends with the reader's user-abort report and is logged
// so; the batch says not all went.
TEST_F(CliBatchTest, CtrlCEndsTheRunsUnderWayAsAbortedByTheUser) {
  QProcess process;
  Start(process,
        {"program", "--each", "--log", Path(QStringLiteral("batch.jsonl")), kEmulate, kEmulate},
        50);
  QStringList workers;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    workers = Children(process.processId());
    if (workers.size() == 2 && CatchesInterrupt(workers[0]) && CatchesInterrupt(workers[1]))
      loop.quit();
  });
  poll.start(10);
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_EQ(workers.size(), 2);
  ::kill(static_cast<pid_t>(process.processId()), SIGINT);
  ASSERT_TRUE(process.waitForFinished(60000));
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

// A reader plugged in while another's run is under way gets a run of its own.
TEST_F(CliBatchTest, AReaderPluggedInDuringTheBatchIsProgrammedToo) {
  qputenv("KARDIVO_WAIT_PERCENT", "2");
  CapturedOutput output;
  HidDeviceController controller(HidDeviceController::SystemDevices::Ignored);
  EmulatedReader first;
  EmulatedReader second;
  controller.AddEmulatedReader(&first);
  ReaderBatch batch(output, controller,
                    {QStringLiteral(KARDIVO_CLI),
                     {"--fixed", "5"},
                     {{"fixed_setup", 5}},
                     2,
                     Path(QStringLiteral("batch.jsonl")),
                     {QString(), QString()}});
  QString error;
  ASSERT_TRUE(batch.OpenLog(&error)) << error.toStdString();
  QTimer::singleShot(0, [&] {
    controller.AddEmulatedReader(&second);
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
