// The tool's files and reports: a trace never costs a file, names are created as given, the
// reasons are the system's, the waits' setting only touches runs on emulated readers, and each
// exit status is what README and the man page say.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <vector>

#include "cli/argument_text.h"
#include "cli/exit_status.h"
#include "setup/file_name.h"
#include "setup/setup_files.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/files.h"
#include "tests/support/state_fixture.h"
#include "tests/support/write_limits.h"

namespace {

// Any user other than the one running the tests would do; the link test checks that the two
// differ.
constexpr uid_t kOtherUser = 65534;

// Gives the tests two more ways to run the tool beside KardivoHere: Built starts the real program
// in a child process, for limits and environment variables that must not touch the test itself,
// and HereWithBytes passes raw argument bytes within this process.
class CliFilesTest : public StateFixture {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so Built is not used without a
  // valid folder to hide the devices behind.
  void SetUp() override {
    StateFixture::SetUp();
    ASSERT_TRUE(empty_system.isValid());
  }
  // The built tool with the system's devices hidden; `more` adds to the environment.
  QProcessEnvironment Environment(const QStringList& more = {}) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("libumockdev-preload.so.0"));
    env.insert(QStringLiteral("UMOCKDEV_DIR"), empty_system.path());
    // Appended, so that options already set for the run stay in force. In a sanitizer build the
    // preloaded library comes before the sanitizer's runtime, and the sanitizer would otherwise
    // stop at that order.
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                   QStringLiteral(":verify_asan_link_order=0"));
    // Split at the first '=' only, so a value may itself contain one. These pairs go in last and
    // so replace an inherited variable of the same name.
    for (const QString& pair : more) env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return env;
  }
  CliRun Built(const QStringList& args, const QStringList& more_env = {},
               const std::function<void()>& in_child = {}) const {
    QProcess process;
    process.setProcessEnvironment(Environment(more_env));
    // The modifier runs in the child between fork and exec, so it may make async-signal-safe calls
    // only. What it sets, such as a file-size limit, holds for the tool and not for the test
    // process.
    if (in_child) process.setChildProcessModifier(in_child);
    // Relative names in the arguments, such as "shop.stp" in the waits test, are found in the
    // fixture's folder because of this.
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(KARDIVO_CLI), args);
    EXPECT_TRUE(process.waitForFinished(60000)) << args.join(' ').toStdString();
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
  }
  // The tool in this process with the arguments as the system gives them: bytes.
  CliRun HereWithBytes(const std::vector<QByteArray>& args) const {
    // Holds plain pointers into `args`, which outlives the run; a QByteArray's data ends in a
    // null, as argv strings must. The first entry stands for the program's name.
    std::vector<const char*> argv{"kardivo"};
    for (const QByteArray& arg : args) argv.push_back(arg.constData());
    const ArgumentTexts texts = ReadArguments(static_cast<int>(argv.size()), argv.data());
    // The waits go into a list that is dropped here; tests that need to look at them pass their
    // own list to KardivoHere.
    QStringList ignored;
    RecordingWaits waits(ignored);
    CapturedOutput output;
    CliContext context{output, waits, SystemDevices::Ignored, texts.link_texts};
    const int status = RunKardivo(texts.args, context);
    return {status, output.out.toStdString(), output.err.toStdString()};
  }
  // A setup file is the bytes of the struct as they lie in memory. The returned array holds its
  // own copy, so it stays valid after `setup` is freed.
  QByteArray DefaultSetupFile() const {
    auto setup = std::make_unique<T_setup_data>();
    SetDefaultSetup(*setup);
    return {reinterpret_cast<const char*>(setup.get()), sizeof(T_setup_data)};
  }
  // Lists names that begin with a dot, which is how a staged file left behind would show. QDir
  // leaves such names out unless QDir::Hidden is given, and the filter then drops the visible
  // ones.
  QStringList Hidden() const {
    return QDir(dir.path())
        .entryList(QDir::Hidden | QDir::Files | QDir::System)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
  }

  // Serves as UMOCKDEV_DIR and must stay empty: with nothing in it, the built tool sees no
  // devices.
  QTemporaryDir empty_system;
};

// "program --trace shop.stp shop.stp" once emptied the setup file and programmed the defaults.
TEST_F(CliFilesTest, ATraceNamingTheFileBeingProgrammedIsRefusedBeforeTheReaderIsMet) {
  WriteAll(Path("shop.stp"), DefaultSetupFile());
  WriteAll(Path("memory.bin"), QByteArray(105, '\0'));
  ASSERT_TRUE(QFile::link(Path("shop.stp"), Path("alias.stp")));
  // The clash must be found by file and not by spelling: the second case reaches the setup file
  // through a symbolic link. The third does the same check for a raw image given with --image.
  const struct {
    QStringList args;
    QString programmed;
  } kCases[] = {
      {{"program", "--trace", Path("shop.stp"), Path("shop.stp"), "--emulate-reader"},
       Path("shop.stp")},
      {{"program", "--trace", Path("alias.stp"), Path("shop.stp"), "--emulate-reader"},
       Path("shop.stp")},
      {{"program", "--trace", Path("memory.bin"), "--image", Path("memory.bin"),
        "--emulate-reader"},
       Path("memory.bin")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QStringList waits;
    const CliRun run = KardivoHere(c.args, &waits);
    EXPECT_EQ(run.exit_code, 1);
    // Argument 2 is the trace path in each case. The message repeats it as given, so the link's
    // own name appears and not its target.
    EXPECT_EQ(run.err, ("kardivo program: the trace file " + c.args.at(2) + " is " + c.programmed +
                        ", the file this run programs from: it is left as it is\n")
                           .toStdString());
    EXPECT_TRUE(waits.isEmpty()) << "no transaction with the reader";
  }
  EXPECT_EQ(ReadAll(Path("shop.stp")), DefaultSetupFile());
  EXPECT_EQ(ReadAll(Path("memory.bin")), QByteArray(105, '\0'));
}

// An existing file is replaced by a whole trace or not at all: over a file-size limit it stays
// as it was, and no staged file is left.
TEST_F(CliFilesTest, ATraceThatCannotBeWrittenLeavesTheFileItWouldReplace) {
  WriteAll(Path("trace.txt"), "old trace");
  // The limit of 64 bytes must apply to a child process, hence Built. Its standard output and
  // error are pipes, which a file-size limit does not touch, so it is the trace that fails.
  const CliRun run = Built({"program", "--trace", Path("trace.txt"), "--emulate-reader"},
                           {"KARDIVO_WAIT_PERCENT=2"}, [] { LimitFileSize(64); });
  EXPECT_EQ(run.exit_code, 7);
  EXPECT_EQ(run.err, ("kardivo program: cannot write the trace file " + Path("trace.txt") +
                      ": File too large\n")
                         .toStdString());
  EXPECT_EQ(ReadAll(Path("trace.txt")), "old trace");
  EXPECT_EQ(Hidden(), QStringList{});
}

// Covers both options that write a report, --trace and --log, with two kinds of link: one whose
// target is missing and one owned by someone else.
TEST_F(CliFilesTest, NoTraceOrLogGoesThroughALinkOfAnotherUsersOrMakesALinksTarget) {
  WriteAll(Path("victim"), "root's");
  ASSERT_TRUE(QFile::link(Path("nowhere"), Path("dangling")));
  ASSERT_TRUE(QFile::link(Path("victim"), Path("planted")));
  // lchown changes the owner of the link itself and leaves the victim's alone. It fails without
  // the needed privilege, and if the tests run as kOtherUser it proves nothing, as the link would
  // then be their own.
  const bool foreign =
      ::lchown(QFile::encodeName(Path("planted")).constData(), kOtherUser, kOtherUser) == 0 &&
      ::geteuid() != kOtherUser;
  const struct {
    QString link;
    QString reason;
  } kLinks[] = {
      {Path("dangling"), "it is a symbolic link to a file that does not exist"},
      {Path("planted"), "it is a symbolic link that belongs to another user"},
  };
  for (const auto& link : kLinks) {
    // Without a foreign owner only this link is left out; the dangling one is still checked.
    if (link.link == Path("planted") && !foreign) continue;
    SCOPED_TRACE(link.link.toStdString());
    const CliRun traced = KardivoHere({"program", "--trace", link.link, "--emulate-reader"});
    EXPECT_EQ(traced.exit_code, 1);
    EXPECT_TRUE(QString::fromStdString(traced.err).contains(link.reason)) << traced.err;
    const CliRun logged =
        Built({"program", "--each", "--count", "1", "--log", link.link, "--emulate-reader"},
              {"KARDIVO_WAIT_PERCENT=2"});
    EXPECT_EQ(logged.exit_code, 1);
    EXPECT_TRUE(QString::fromStdString(logged.err).contains(link.reason)) << logged.err;
  }
  // Refusing with a message is not enough: the existing target must be unchanged and the missing
  // one must not have been created.
  EXPECT_EQ(ReadAll(Path("victim")), "root's");
  EXPECT_FALSE(QFileInfo::exists(Path("nowhere")));
  // Comes last so that the checks on the dangling link have already run; a failure among them
  // still counts as a failure and not as a skip.
  if (!foreign) GTEST_SKIP() << "giving a link to another user needs root (CI runs so)";
}

// A new file is created under the very bytes given, not under Qt's replacement characters.
TEST_F(CliFilesTest, NewFilesWithNamesThatAreNotUtf8AreCreatedAsGiven) {
  const QByteArray folder = FileNameBytes(dir.path()) + '/';
  const CliRun read = HereWithBytes({"read", "--save", folder + "new\xff.bin", "--emulate-reader"});
  EXPECT_EQ(read.exit_code, 0) << read.err;
  const CliRun traced = HereWithBytes({"program", "--trace", folder + "trace\xfe.txt", "--backup",
                                       folder + "kept\xfd", "--emulate-reader"});
  EXPECT_EQ(traced.exit_code, 0) << traced.err;
  struct stat status {};
  // stat gets the raw bytes, so the check itself does not pass through Qt's decoding of names. The
  // 105 bytes expected next are a whole memory image.
  EXPECT_EQ(::stat(folder + "new\xff.bin", &status), 0);
  EXPECT_EQ(status.st_size, 105);
  EXPECT_EQ(::stat(folder + "trace\xfe.txt", &status), 0);
  EXPECT_GT(status.st_size, 0);
  EXPECT_EQ(::stat(folder + "kept\xfd", &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QChar(0xFFFD)), QStringList{})
      << "nothing under a replaced name";
}

TEST_F(CliFilesTest, MessagesCarryTheSystemsReason) {
  const CliRun missing = KardivoHere({"program", "--image", Path("missing.bin")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, ("kardivo program: cannot read " + Path("missing.bin") +
                          ": No such file or directory\n")
                             .toStdString());
  // /dev/null is not a folder, so nothing can be created below it, not even by root. That makes
  // the failure the same for whoever runs the test.
  const CliRun backup =
      KardivoHere({"program", "--backup", "/dev/null/backups", "--emulate-reader"});
  EXPECT_EQ(backup.exit_code, 5);
  EXPECT_NE(backup.err.find("Cannot create \"/dev/null/backups\": Not a directory"),
            std::string::npos)
      << backup.err;
}

// The variable shortens the waits of runs on emulated readers; every other command runs as
// without it.
TEST_F(CliFilesTest, TheWaitsSettingChangesOnlyRunsOnEmulatedReaders) {
  WriteAll(Path("shop.stp"), DefaultSetupFile());
  // Each command runs once without the variable and once with it, and the two runs are compared
  // with each other. The test therefore needs no fixed output for commands such as doctor, whose
  // report can depend on the machine.
  const QList<QStringList> kCommands{{"--help"},
                                     {"--version"},
                                     {"show", "shop.stp"},
                                     {"encode", "<Enter>"},
                                     {"image", "--fixed", "3"},
                                     {"list"},
                                     {"doctor"},
                                     {"program", "--help"}};
  for (const QStringList& command : kCommands) {
    SCOPED_TRACE(command.join(' ').toStdString());
    const CliRun plain = Built(command);
    const CliRun with = Built(command, {"KARDIVO_WAIT_PERCENT=5"});
    EXPECT_EQ(with.exit_code, plain.exit_code) << with.err;
    EXPECT_EQ(with.out, plain.out);
    EXPECT_EQ(with.err, plain.err);
  }
  // Without --emulate-reader the variable must cause a refusal and not be ignored, since shortened
  // waits are meant for emulated readers only.
  const CliRun real = Built({"program", "--fixed", "3"}, {"KARDIVO_WAIT_PERCENT=5"});
  EXPECT_EQ(real.exit_code, 1) << "a run that could meet a real reader is still refused";
}

// Each exit status as the tool gives it, and as README's list and the man page's table name it.
struct ExitCase {
  int status;
  QStringList args;
  const char* readme;  // the words after the number in README's list of statuses
};

// Cuts out the text from the words that open the list up to the next "### " heading, so a phrase
// elsewhere in README cannot satisfy the test. simplified() turns line breaks into single spaces,
// which lets a phrase match even where README wraps it. If the opening words are gone the result
// is empty and the phrase checks fail.
QString ReadmeStatuses() {
  const QString readme = QString::fromUtf8(ReadAll(QStringLiteral(KARDIVO_SOURCE "/README.md")));
  const qsizetype start =
      readme.indexOf(QStringLiteral("(each command's `--help` lists its own): "));
  const qsizetype end = readme.indexOf(QStringLiteral("### "), start);
  return readme.mid(start, end - start).simplified();
}

TEST_F(CliFilesTest, EachExitStatusIsTheDocumentedOne) {
  // 10001 bytes is the right size for a setup file, so status 3 must come from the content and not
  // from the length.
  WriteAll(Path("old.stp"), QByteArray(10001, '\x07'));
  WriteAll(Path("shop.stp"), DefaultSetupFile());
  QFile::remove(Path("gone"));
  // A letter takes three bytes, so 33 of them make 99, well over the reader's 32.
  const QString long_text = QString(33, u'a');
  // /dev/full can be opened but refuses each write, which gives status 7. The last case is 10 plus
  // a transaction status of 1; README and the man page describe 11 to 15 as one range.
  const std::vector<ExitCase> kCases{
      {0, {"encode", "<Enter>"}, "0 done"},
      {1, {"show", Path("missing.stp")}, "1 wrong arguments, a file that cannot be read"},
      {2, {"program", "--device", "/dev/none", "--emulate-reader"}, "2 reader not found"},
      {3, {"show", Path("old.stp")}, "3 not a setup file of this version"},
      {4, {"encode", long_text}, "4 a Track 2 sequence over 32 bytes"},
      {5,
       {"program", "--backup", "/dev/null/backups", "--emulate-reader"},
       "5 the `--backup` file could not be written"},
      {6, {"program", "--verify", "--emulate-reader=forget@9"}, "6 read-back differs"},
      {7,
       {"program", "--trace", "/dev/full", "--emulate-reader"},
       "7 the trace file could not be written"},
      {11, {"program", "--emulate-reader=crc@0"}, "10 + the transaction's status (11 to 15)"},
  };
  const QString readme = ReadmeStatuses();
  const QString man =
      QString::fromUtf8(ReadAll(QStringLiteral(KARDIVO_SOURCE "/docs/man/kardivo.1")));
  for (const ExitCase& c : kCases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    EXPECT_EQ(KardivoHere(c.args).exit_code, c.status);
    EXPECT_TRUE(readme.contains(QLatin1String(c.readme))) << readme.toStdString();
    // The line break after the number matters: without it, ".B 1" would also be found in ".B 11 to
    // 15", and a missing entry for 1 would go unnoticed.
    const QString man_entry =
        c.status > 10 ? QStringLiteral(".B 11 to 15\n") : QStringLiteral(".B %1\n").arg(c.status);
    EXPECT_TRUE(man.contains(man_entry)) << man_entry.toStdString();
  }
  // 8 (a batch) and 9 (read --setup) have their own tests; their lines are there too.
  EXPECT_TRUE(readme.contains(QLatin1String("8 not every reader of a batch")));
  EXPECT_TRUE(readme.contains(QLatin1String("9 `read --setup` refused")));
  EXPECT_TRUE(man.contains(QStringLiteral(".B 8\n")) && man.contains(QStringLiteral(".B 9\n")));
}

}  // namespace
