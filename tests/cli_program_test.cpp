// kardivo program and kardivo read as a user runs them: the built tool, with the emulated reader
// of --emulate-reader and the real timers. The system's own HID devices are hidden from it (an
// empty umockdev tree), so no test ever reaches real hardware.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "setup/program_state.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/state_fixture.h"

namespace {

const QString kCompleted = QStringLiteral("USB Kardivo III programming completed ok.\n");

struct CliCase {
  const char* name;
  QStringList args;
  int exit_code;
  QString out;  // contained in standard output
  QString err;  // contained in standard error
};

// Runs the tool; the runs of one test go on side by side, as each mostly waits for its timers.
class CliProgramTest : public StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    ASSERT_TRUE(empty_system.isValid());
  }

  QProcess& Start(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("libumockdev-preload.so.0"));
    env.insert(QStringLiteral("UMOCKDEV_DIR"), empty_system.path());
    // Sanitizer builds: the preload library comes before the sanitizer's runtime.
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                   QStringLiteral(":verify_asan_link_order=0"));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(dir.path());
    process->start(QStringLiteral(KARDIVO_CLI), args);
    processes.push_back(std::move(process));
    return *processes.back();
  }

  void Check(QProcess& process, const CliCase& c) {
    ASSERT_TRUE(process.waitForFinished(120000)) << c.name;
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), c.exit_code) << c.name << "\n" << err.toStdString();
    EXPECT_TRUE(out.contains(c.out)) << c.name << " printed:\n" << out.toStdString();
    EXPECT_TRUE(err.contains(c.err)) << c.name << " printed on stderr:\n" << err.toStdString();
    // No one answers prompts here, so none is printed; and no progress bar off a terminal.
    EXPECT_FALSE(err.contains(QStringLiteral("Make sure"))) << c.name;
    EXPECT_FALSE(err.contains(QStringLiteral("["))) << c.name;
    // A failure prints nothing on standard output unless the run itself was done.
    if (c.exit_code != 0 && c.out.isEmpty()) {
      EXPECT_TRUE(out.isEmpty()) << c.name;
    }
  }

  void RunAll(const std::vector<CliCase>& cases) {
    std::vector<QProcess*> started;
    for (const CliCase& c : cases) started.push_back(&Start(c.args));
    for (size_t i = 0; i < cases.size(); ++i) Check(*started[i], cases[i]);
  }

  // A setup file with the default settings and the given Track 2 preamble.
  QString WriteSetupFile(const QString& name, const QString& preamble) {
    SetDefaultSetup();
    StringToShortStr(preamble, State().setup_data.sequences[1].text);
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(&State().setup_data), sizeof(T_setup_data));
    return file.fileName();
  }

  QTemporaryDir empty_system;
  std::vector<std::unique_ptr<QProcess>> processes;
};

QString NoReplyAt(int address) {
  return QStringLiteral(
             "Error receiving data from USB Kardivo III Memory #%1 !!\n\n  Check "
             "connection.")
      .arg(address);
}

TEST_F(CliProgramTest, ProgramExitsWithTheStatusOfHowTheRunEnded) {
  const QString old_file = Path(QStringLiteral("old.stp"));
  {
    QFile file(old_file);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(sizeof(T_setup_data), '\0'));
  }
  const QString long_file = WriteSetupFile(QStringLiteral("long.stp"), QString(11, u'a'));
  const QString emulate = QStringLiteral("--emulate-reader");
  RunAll({
      {"Done", {"program", emulate}, 0, kCompleted, ""},
      {"NoReader",
       {"program"},
       2,
       "",
       "USB Kardivo III not found.\n\nConnect USB Kardivo III to USB Port and try again."},
      {"SetupFileRejected",
       {"program", old_file, emulate},
       3,
       "",
       "Old setup file. Started with default"},
      {"SequenceTooLong", {"program", long_file, emulate}, 4, "", ""},
      {"Crc",
       {"program", "--emulate-reader=crc@0"},
       11,
       "",
       "CRC Error in data to USB Kardivo III! Check connection."},
      {"Verify",
       {"program", "--emulate-reader=verify@3"},
       12,
       "",
       "Verify error in data write to USB Kardivo III\n\nMemory 3 Written03 Read=00"},
      {"NoReply", {"program", "--emulate-reader=noreply@7"}, 13, "", NoReplyAt(7)},
      {"Unplugged", {"program", "--emulate-reader=unplug@4"}, 13, "", NoReplyAt(4)},
      {"SendRefused",
       {"program", "--emulate-reader=sendfail@2"},
       15,
       "",
       "Error sending data to USB Kardivo III !! Check connection."},
      {"ReadBackDiffers",
       {"program", "--verify", "--emulate-reader=forget@9"},
       6,
       kCompleted,
       "Memory 9: written FF, read 00"},
      {"ReadBackFails",
       {"program", "--verify", "--emulate-reader=noreply@110"},
       13,
       kCompleted,
       NoReplyAt(4)},
      {"FixedOutOfRange", {"program", "--fixed", "12", emulate}, 1, "", "--fixed"},
      {"UnknownFault", {"program", "--emulate-reader=bogus@1"}, 1, "", "unknown fault"},
  });
}

TEST_F(CliProgramTest, VerifyComparesTheReadersMemoryWithTheImage) {
  // A fresh emulated reader holds zeros: byte 1 of every image (0x5A) differs.
  RunAll({
      {"FreshReader", {"verify", "--emulate-reader"}, 6, "", "Memory 1: written 5A, read 00"},
      {"FixedSetupNumber",
       {"verify", "--fixed", "7", "--emulate-reader"},
       6,
       "",
       "Memory 3: written 07, read 00"},
      {"NoReplyAtFirstRead", {"verify", "--emulate-reader=noreply@0"}, 13, "", NoReplyAt(0)},
      {"NoReader", {"verify"}, 2, "", "USB Kardivo III not found."},
  });
}

TEST_F(CliProgramTest, TraceListsEveryExchangeInOrderAndVerifyReadsTheMemoryBack) {
  const QString trace = Path(QStringLiteral("trace.txt"));
  RunAll({{"FixedSetup7",
           {"program", "--fixed", "7", "--verify", "--trace", trace, "--emulate-reader"},
           0,
           kCompleted + QStringLiteral("Read back: all 105 bytes as written."),
           ""}});

  QFile file(trace);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList lines = QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  // 106 writes and 105 reads, each answered at the first look.
  ASSERT_EQ(lines.size(), 2 * (106 + 105));
  for (qsizetype i = 0; i < lines.size(); ++i)
    ASSERT_TRUE(lines[i].startsWith(i % 2 == 0 ? QStringLiteral("set ") : QStringLiteral("get ")))
        << i << ": " << lines[i].toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("set 00 57 00 00 57"));
  EXPECT_EQ(lines[1], QStringLiteral("get 00 2B 00 00 A8"));
  EXPECT_EQ(lines[6], QStringLiteral("set 00 57 03 07 53"));  // the fixed setup number
  EXPECT_EQ(lines[2 * 105], QStringLiteral("set 00 57 FF 00 A8"));
  EXPECT_EQ(lines[2 * 106 + 2], QStringLiteral("set 00 52 01 00 53"));
}

TEST_F(CliProgramTest, ReadPrintsTheReadersMemoryOrTheFailure) {
  RunAll({
      {"Json",
       {"read", "--json", "--emulate-reader"},
       0,
       QStringLiteral("{\"memory\":\"") + QStringLiteral("00").repeated(105) + "\"}",
       ""},
      {"Text",
       {"read", "--emulate-reader"},
       0,
       QStringLiteral("60: 00 00 00 00 00 00 00 00 00\n"),
       ""},
      {"NoReader", {"read"}, 2, "", "USB Kardivo III not found."},
      {"NoReply", {"read", "--emulate-reader=noreply@3"}, 13, "", NoReplyAt(3)},
  });
}

}  // namespace
