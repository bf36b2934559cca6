/*
 * Checks what kardivo show and the help texts print, mostly through KardivoHere, which returns the
 * exit status and both output streams. The tests take the bytes of a valid setup file, change some
 * at fixed offsets, write them into a temporary folder and compare what show makes of them. The
 * offsets are those of the file format: the version's compare length at 0, the version at 1, six
 * flags from 257, four numbers from 264 and the slots from 269. One test starts the built tool
 * instead, because a file name that is not UTF-8 has to reach it as raw argument bytes.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <tuple>

#include "kardivo_version.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/files.h"

namespace {

// A setup file with odd but legal content: flag bytes other than 1, numbers outside the window's
// range, a long compare length, and Hebrew in a slot.
QByteArray OddSetupFile() {
  QByteArray file = CraftedSetupFile();
  file[0] = 9;
  // The flags in order are track 1 to 3, aamva, checksum and bf_checksum. 02, 01 and FF must all
  // show as on, which a comparison with 1 would miss.
  file.replace(257, 6, QByteArray::fromHex("02 00 01 00 FF 00"));
  // Minimum, maximum, start position and characters to send: 0, 200, 37 and 1. C8 is above 127, so
  // it also shows that the byte is read as unsigned.
  file.replace(264, 4, QByteArray::fromHex("00 C8 25 01"));
  // The bytes E1 E7 F8 are three Hebrew letters in code page 1255, the encoding of the file; show
  // has to give them as UTF-8.
  const QByteArray slot_texts[6] = {
      "<F1>", "<Ctrl>a<delay>", "", QByteArray::fromHex("E1E7F8"), "<Enter>", "z"};
  for (int slot = 0; slot < 6; ++slot) {
    // A slot is a length byte and room for 256 bytes of text, 257 in all, so slot 3 has its length
    // at 1040 and its text from 1041.
    file[269 + slot * 257] = static_cast<char>(slot_texts[slot].size());
    // Exactly as many bytes are replaced as put in, so the file keeps its size; what lies behind a
    // shorter text stays and must not be shown.
    file.replace(270 + slot * 257, slot_texts[slot].size(), slot_texts[slot]);
  }
  return file;
}

// Each test gets a temporary folder of its own, which is removed with the fixture.
class CliShowTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

TEST_F(CliShowTest, JsonHoldsEveryFieldAsStored) {
  const QByteArray file = OddSetupFile();
  WriteAll(Path("odd.stp"), file);

  const CliRun run = KardivoHere({"show", Path("odd.stp"), "--json"});

  ASSERT_EQ(run.exit_code, 0) << run.err;
  const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
  // Listed in the order of the setup's fields, whereas QJsonObject gives its keys alphabetically;
  // both lists are sorted before they are compared.
  const QStringList expected_keys = {"version_compare_length",
                                     "version",
                                     "track1",
                                     "track2",
                                     "track3",
                                     "aamva",
                                     "checksum",
                                     "bf_checksum",
                                     "min_chars",
                                     "max_chars",
                                     "from_pos",
                                     "chars_to_send",
                                     "slots"};
  QStringList keys = json.keys();
  keys.sort();
  QStringList sorted_expected = expected_keys;
  sorted_expected.sort();
  EXPECT_EQ(keys, sorted_expected);
  EXPECT_EQ(json["version_compare_length"].toInt(), 9);
  EXPECT_EQ(json["version"].toString(), "1.00");
  EXPECT_EQ(json["track1"].toBool(), true) << "a non-zero byte counts as set";
  EXPECT_EQ(json["track2"].toBool(), false);
  EXPECT_EQ(json["track3"].toBool(), true);
  EXPECT_EQ(json["aamva"].toBool(), false);
  EXPECT_EQ(json["checksum"].toBool(), true);
  EXPECT_EQ(json["bf_checksum"].toBool(), false);
  EXPECT_EQ(json["min_chars"].toInt(), 0) << "bytes as stored, no range test";
  EXPECT_EQ(json["max_chars"].toInt(), 200);
  EXPECT_EQ(json["from_pos"].toInt(), 37);
  EXPECT_EQ(json["chars_to_send"].toInt(), 1);
  const QJsonArray shown_slots = json["slots"].toArray();
  const QStringList expected_slots = {
      "<F1>", "<Ctrl>a<delay>", "", QString::fromUtf8("בחר"), "<Enter>", "z"};
  // An ASSERT, as the loop below reads six entries by index.
  ASSERT_EQ(shown_slots.size(), 6);
  for (int slot = 0; slot < 6; ++slot)
    EXPECT_EQ(shown_slots[slot].toString(), expected_slots[slot]);
  EXPECT_EQ(ReadAll(Path("odd.stp")), file) << "show never changes the file";
}

TEST_F(CliShowTest, PlainOutputHasAReadableLineForEachField) {
  WriteAll(Path("odd.stp"), OddSetupFile());
  const CliRun run = KardivoHere({"show", Path("odd.stp")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const QString out = QString::fromStdString(run.out);
  for (const char* line :
       {"ISO Track 1:", "Max characters in Track 2:", "Slot 1, Track 2 preamble:"})
    EXPECT_TRUE(out.contains(QLatin1String(line))) << line;
  EXPECT_TRUE(out.contains(QString::fromUtf8("בחר")));
  EXPECT_TRUE(out.contains("<Ctrl>a<delay>"));
}

// Length and version are tested each by itself: one file is a byte short with the right version,
// the others have the right length and a wrong version.
TEST_F(CliShowTest, RejectedOrMissingFilesFailWithoutCreatingAnything) {
  WriteAll(Path("short.stp"), CraftedSetupFile(10000));
  QByteArray old_version = CraftedSetupFile();
  // Byte 1 is the length of the version and its text starts at 2, so byte 5 is the last digit and
  // "1.00" becomes "1.01".
  old_version[5] = '1';
  WriteAll(Path("old.stp"), old_version);
  // A version that would drive the terminal: colour, bell, line breaks, DEL, a byte code page 1255
  // leaves undefined and its left-to-right mark; the Hebrew letter is shown as it is.
  const QByteArray control_bytes = "\x1B[31m1.00\x07\r\n\x7F\x9F\xFD\xE0";
  QByteArray control_version = CraftedSetupFile();
  // The length byte must match the new text, 16 bytes, or the message would show only a part of
  // it.
  control_version[1] = static_cast<char>(control_bytes.size());
  control_version.replace(2, control_bytes.size(), control_bytes);
  WriteAll(Path("control.stp"), control_version);
  // The last version shows the rule for output: control characters and the two bytes FD and 9F
  // appear as \x and two digits, while E0 is printed as the letter it stands for.
  for (const auto& [name, size, version] :
       {std::tuple{"short.stp", "10000", QStringLiteral("1.00")},
        {"old.stp", "10001", QStringLiteral("1.01")},
        {"control.stp", "10001",
         QStringLiteral("\\x1B[31m1.00\\x07\\x0D\\x0A\\x7F\\x9F\\xFD\u05D0")}}) {
    const CliRun run = KardivoHere({"show", Path(name), "--json"});
    EXPECT_EQ(run.exit_code, 3) << name;
    EXPECT_EQ(run.out, "") << name;
    // The three values are put in by one call to arg, so a percent sign in the path or in the
    // version is not taken for another place to fill.
    EXPECT_EQ(run.err, QStringLiteral("kardivo show: %1 is not a setup file of this version (%2 "
                                      "bytes, version \"%3\"; a setup file has 10001 bytes, "
                                      "version \"1.00\")\n")
                           .arg(Path(name), size, version)
                           .toStdString());
  }
  EXPECT_EQ(ReadAll(Path("short.stp")).size(), 10000);

  // A file that cannot be opened gives 1 and not 3, which is kept for files that were read and
  // rejected.
  const CliRun missing = KardivoHere({"show", Path("missing.stp")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err,
            QStringLiteral("kardivo show: Cannot open \"%1\": No such file or directory\n")
                .arg(Path("missing.stp"))
                .toStdString());
  // A file opened for writing as well would be created by the attempt; show must leave nothing
  // behind.
  EXPECT_FALSE(QFileInfo::exists(Path("missing.stp")));
}

// Opening a FIFO for reading waits for a writer, and none comes here. The type of the file
// therefore has to be looked at before it is opened in the usual way.
TEST_F(CliShowTest, ANamedPipeIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.stp")).constData(), 0600), 0);
  for (const char* command : {"show", "image"}) {
    const CliRun run = KardivoHere({command, Path("pipe.stp")});
    EXPECT_EQ(run.exit_code, 1) << command;
    EXPECT_EQ(run.out, "") << command;
    EXPECT_NE(run.err.find("it is a named pipe (FIFO), not a regular file"), std::string::npos)
        << command << ": " << run.err;
  }
}

TEST_F(CliShowTest, ControlCharactersOfSlotTextsAreShownEscaped) {
  QByteArray file = CraftedSetupFile();
  // An escape sequence that clears the screen, a bell, then line breaks and DEL around a normal
  // key name. "<Enter>" must come out unchanged, since it is ordinary text in a slot.
  const QByteArray text = QByteArray::fromHex("1B5B324A07") + "<Enter>\r\n" + "\x7F";
  // Slot 1 starts at 526 with its length, here 15, and the text follows from 527.
  file[269 + 257] = static_cast<char>(text.size());
  file.replace(270 + 257, text.size(), text);
  WriteAll(Path("escape.stp"), file);
  const CliRun run = KardivoHere({"show", Path("escape.stp")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(
      run.out.find("Slot 1, Track 2 preamble:          \\x1B[2J\\x07<Enter>\\x0D\\x0A\\x7F\n"),
      std::string::npos)
      << run.out;
  // The escaped form above could be printed beside the raw one, so the raw escape byte is looked
  // for in all of the output.
  EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
}

// The built tool: argument bytes that are not UTF-8 still name the file they name.
TEST_F(CliShowTest, TheBuiltToolOpensAFileWhoseNameIsNotUtf8) {
  // The byte FF occurs nowhere in valid UTF-8, so a tool that turns its arguments into text and
  // back would look for another file.
  const QByteArray name = QFile::encodeName(Path("setup")) + "\xFF.stp";
  // The file is made with the system call because QFile takes its name as a QString, which could
  // not be relied on to carry that byte.
  const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(descriptor, 0);
  const QByteArray file = CraftedSetupFile();
  ASSERT_EQ(::write(descriptor, file.constData(), static_cast<size_t>(file.size())), file.size());
  ASSERT_EQ(::close(descriptor), 0);

  QProcess process;
  // QProcess takes its arguments as QString too, so the shell adds the byte with printf. The tool
  // is $0 and the start of the path $1; exec puts the tool in the shell's place, so exit code and
  // output are its own.
  process.start(
      QStringLiteral("/bin/sh"),
      {"-c", "exec \"$0\" show \"$1\"\"$(printf '\\377')\".stp", KARDIVO_CLI, Path("setup")});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.readAllStandardError(), "");
  EXPECT_EQ(process.exitCode(), 0);
  const QByteArray out = process.readAllStandardOutput();
  // The values start at column 35: "ISO Track 2:" has 12 characters, and 23 spaces fill the rest.
  EXPECT_TRUE(out.contains("\nISO Track 2:" + QByteArray(23, ' ') + "on\n")) << out.toStdString();
  ::unlink(name.constData());

  // The same QProcess can be started again because the first run has finished.
  process.start(QStringLiteral(KARDIVO_CLI), {"--version"});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_EQ(process.readAllStandardOutput(), "kardivo " KARDIVO_VERSION "\n");
}

TEST(CliHelpTest, ListsTheCommandsAndTellsTheVersion) {
  const CliRun run = KardivoHere({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  // The two spaces before and the one after the name match an entry of the list only, so "read" is
  // not found in a word such as "reader".
  for (const char* command : {"show", "encode", "image", "list", "program", "read", "verify",
                              "diff", "audit", "check-swipe"})
    EXPECT_NE(run.out.find(std::string("  ") + command + " "), std::string::npos) << command;
  const CliRun version = KardivoHere({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "kardivo " KARDIVO_VERSION "\n");
  const CliRun unknown = KardivoHere({"bogus"});
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(unknown.err, "kardivo: unknown command \"bogus\"\nTry 'kardivo --help'.\n");
}

TEST(CliHelpTest, EachCommandsHelpNamesItAndItsExitStatuses) {
  const std::pair<const char*, const char*> usages[] = {
      {"show", "Usage: kardivo show [options] FILE.stp|FILE.bin\n"},
      {"encode", "Usage: kardivo encode [options] [--] TEXT\n"},
      {"image", "Usage: kardivo image [options] [FILE.stp]\n"},
      {"list", "Usage: kardivo list [options]\n"},
      {"program", "Usage: kardivo program [options] [FILE.stp]\n"},
      {"read", "Usage: kardivo read [options]\n"},
      {"verify", "Usage: kardivo verify [options] [FILE.stp]\n"},
      {"check-swipe", "Usage: kardivo check-swipe [options]\n"},
  };
  for (const auto& [command, usage] : usages) {
    SCOPED_TRACE(command);
    const CliRun help = KardivoHere({command, "--help"});
    EXPECT_EQ(help.exit_code, 0);
    // Only the first line is compared, cut to the length of the expected text; the options after
    // it may change freely.
    EXPECT_EQ(help.out.substr(0, strlen(usage)), usage);
    EXPECT_NE(help.out.find("\nExit status:\n  0      done\n  1      wrong arguments"),
              std::string::npos)
        << help.out;
    // --help-all is an option that Qt's command line parser adds by itself. It still works and
    // prints the same text, but the help does not mention it.
    EXPECT_EQ(help.out.find("help-all"), std::string::npos) << "hidden";
    EXPECT_EQ(KardivoHere({command, "--help-all"}).out, help.out);
  }
  // The statuses that only some commands have are checked on program; the loop above looks just at
  // the start of the list, which the commands share.
  const std::string program = KardivoHere({"program", "--help"}).out;
  for (const char* status : {"\n  2      no reader", "\n  3      not a setup file",
                             "\n  4      a Track 2 sequence", "\n  6      the reader's memory",
                             "\n  7      the trace file", "\n  11-15  a feature-report"})
    EXPECT_NE(program.find(status), std::string::npos) << status;
}

}  // namespace
