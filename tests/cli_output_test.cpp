// The built tool with a standard output that cannot be written: a full device, a closed
// descriptor, a file over the size limit, a pipe nobody reads. Each command then fails with the
// system's reason on standard error, whatever it printed; and a trace file over the size limit is
// reported as not written.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

// Each output, even "kardivo --version", is longer than this.
constexpr rlim_t kFileSizeLimit = 8;

enum class Broken { kNot, kFullDevice, kClosed, kFileTooLarge, kReaderGone };

struct Failure {
  const char* name;
  Broken how;
  const char* reason;
};

const Failure kFailures[] = {
    {"full device", Broken::kFullDevice, "No space left on device"},
    {"closed", Broken::kClosed, "Bad file descriptor"},
    {"file too large", Broken::kFileTooLarge, "File too large"},
    {"reader gone", Broken::kReaderGone, "Broken pipe"},
};

// A file may grow to kFileSizeLimit bytes, and a write beyond fails instead of killing the writer.
void LimitFileSize() {
  const rlimit limit{kFileSizeLimit, kFileSizeLimit};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  (void)::signal(SIGXFSZ, SIG_IGN);
}

// Runs in the child between fork and exec, so async-signal-safe calls only.
void BreakStandardOutput(Broken how) {
  switch (how) {
    case Broken::kNot:
    case Broken::kFileTooLarge:
      break;
    case Broken::kFullDevice:
      if (const int full = ::open("/dev/full", O_WRONLY); full >= 0) ::dup2(full, STDOUT_FILENO);
      break;
    case Broken::kClosed:
      (void)::close(STDOUT_FILENO);  // the child's own output, closed on purpose
      break;
    case Broken::kReaderGone: {
      int ends[2];
      if (::pipe(ends) == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        // No reader left, and the writing end lives on as standard output.
        (void)::close(ends[0]);
        (void)::close(ends[1]);
      }
      break;
    }
  }
  if (how == Broken::kFileTooLarge) LimitFileSize();
}

// The system's devices hidden behind an empty umockdev tree, so that no run meets real hardware.
// A run with emulated readers has their waits cut to a share of their length, so that no run takes
// the protocol's real seconds.
QProcessEnvironment HiddenSystemDevices(const QString& empty_system, const QStringList& args) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("libumockdev-preload.so.0"));
  env.insert(QStringLiteral("UMOCKDEV_DIR"), empty_system);
  // Sanitizer builds: the preload library comes before the sanitizer's runtime.
  env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                 QStringLiteral(":verify_asan_link_order=0"));
  if (std::any_of(args.begin(), args.end(),
                  [](const QString& arg) { return arg.startsWith("--emulate-reader"); }))
    env.insert(QStringLiteral("KARDIVO_WAIT_PERCENT"), QStringLiteral("2"));
  return env;
}

struct Outcome {
  QProcess::ExitStatus exit_status;
  int exit_code;
  std::string err;
};

class CliOutputTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }

  // The built tool; standard output goes to the file `out` unless `how` breaks it.
  Outcome Kardivo(const QStringList& args, Broken how, const QString& out) {
    QProcess process;
    process.setProcessEnvironment(HiddenSystemDevices(empty_system.path(), args));
    process.setStandardOutputFile(out);
    process.setChildProcessModifier([how] { BreakStandardOutput(how); });
    process.start(QStringLiteral(KARDIVO_CLI), args);
    EXPECT_TRUE(process.waitForFinished(60000)) << args.join(' ').toStdString();
    return {process.exitStatus(), process.exitCode(), process.readAllStandardError().toStdString()};
  }

  QTemporaryDir dir;
  QTemporaryDir empty_system;
};

TEST_F(CliOutputTest, OutputThatCannotBeWrittenFailsEveryCommand) {
  WriteAll(Path("setup.stp"), CraftedSetupFile());
  struct Command {
    QStringList args;
    const char* name;  // as the message names it
    int status;        // when the output can be written
    std::string err;   // when the output can be written
  };
  const std::string crc_error =
      "kardivo program: CRC Error in data to USB Kardivo III! Check connection.\n";
  const Command commands[] = {
      {{"--version"}, "kardivo", 0, ""},
      {{"--help"}, "kardivo", 0, ""},
      {{"show", "--help"}, "kardivo show", 0, ""},
      {{"show", Path("setup.stp")}, "kardivo show", 0, ""},
      {{"show", "--json", Path("setup.stp")}, "kardivo show", 0, ""},
      {{"image"}, "kardivo image", 0, ""},
      {{"image", "--json", "--fixed", "3"}, "kardivo image", 0, ""},
      {{"encode", "<Tab>a<Enter>"}, "kardivo encode", 0, ""},
      {{"encode", "--json", QStringLiteral("<Enter>").repeated(11)},
       "kardivo encode",
       4,
       "kardivo encode: the sequence is 33 bytes, the reader holds 32\n"},
      {{"list", "--emulate-reader"}, "kardivo list", 0, ""},
      {{"list", "--json", "--emulate-reader"}, "kardivo list", 0, ""},
      // A run that failed keeps its own status; its JSON could not be written all the same.
      {{"program", "--json", "--emulate-reader=crc@0"}, "kardivo program", 11, crc_error},
  };
  for (const Command& command : commands) {
    SCOPED_TRACE(command.args.join(' ').toStdString());
    const QString out = Path(QStringLiteral("out"));
    const Outcome written = Kardivo(command.args, Broken::kNot, out);
    EXPECT_EQ(written.exit_status, QProcess::NormalExit);
    EXPECT_EQ(written.exit_code, command.status);
    EXPECT_EQ(written.err, command.err);
    ASSERT_GT(ReadAll(out).size(), qsizetype{kFileSizeLimit}) << "the output the failures lose";

    for (const Failure& failure : kFailures) {
      SCOPED_TRACE(failure.name);
      const Outcome run = Kardivo(command.args, failure.how, out);
      EXPECT_EQ(run.exit_status, QProcess::NormalExit) << "not killed by a signal";
      EXPECT_EQ(run.exit_code, command.status == 0 ? 1 : command.status);
      EXPECT_EQ(run.err,
                command.err + command.name + ": cannot write the output: " + failure.reason + "\n");
    }
  }
}

// Standard output is fine; the trace, written whole or not at all, is not written.
TEST_F(CliOutputTest, ATraceOverTheFileSizeLimitIsReportedAsNotWritten) {
  const QString trace = Path(QStringLiteral("trace.txt"));
  const QStringList args{"program", "--trace", trace, "--emulate-reader=crc@0"};
  QProcess process;
  process.setProcessEnvironment(HiddenSystemDevices(empty_system.path(), args));
  process.setChildProcessModifier(LimitFileSize);
  process.start(QStringLiteral(KARDIVO_CLI), args);
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 11) << "the run's own failure comes first";
  EXPECT_EQ(process.readAllStandardError().toStdString(),
            "kardivo program: CRC Error in data to USB Kardivo III! Check connection.\n"
            "kardivo program: cannot write the trace file " +
                trace.toStdString() + ": File too large\n");
  EXPECT_FALSE(QFileInfo::exists(trace)) << "no part of a trace is left";
}

}  // namespace
