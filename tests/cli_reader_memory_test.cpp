// kardivo show of a memory image, read with the setup it holds, program --image and --backup: in
// process with emulated readers (a fresh one holds 105 zeros) and waits that return at once.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "protocol/reader_image.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/files.h"
#include "tests/support/state_fixture.h"
#include "tests/support/write_limits.h"

namespace {

// As long as the reader's memory, and what a fresh emulated reader holds, so saved files and
// backups can be compared with it directly.
const QByteArray kZeros(105, '\0');

// The length is passed because the image may hold zero bytes, at which a plain C string would end.
// The bytes are copied, so the result may outlive the image it came from.
QByteArray Bytes(const T_reader_image& image) {
  return {reinterpret_cast<const char*>(image.data()), kReaderMemorySize};
}

// The memory fixed setup 4 of a setup with these Track 2 texts gives.
QByteArray MemoryOf(const QString& preamble, const QString& postamble) {
  // The defaults are set first and the two values changed after them, so those survive into the
  // image; the show test looks for both again.
  T_setup_data setup{};
  SetDefaultSetup(setup);
  setup.track1 = 1;
  setup.min_chars = 5;
  // The texts go in as arguments and not through the setup's slots, yet show finds them in slots 1
  // and 4, the Track 2 preamble and postamble.
  return Bytes(BuildReaderImage(setup, 4, preamble, postamble).reader_image);
}

// Text that does not parse gives an empty object, so the checks on its values fail instead of the
// helper.
QJsonObject Json(const std::string& out) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

// Lower-case hexadecimal, 64 digits, which is the form the tool's previous_sha256 has.
QString Sha256(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class CliReaderMemoryTest : public StateFixture {};

// A round trip: a setup is turned into memory bytes, and show has to find the same setup in
// nothing but those 105 bytes.
TEST_F(CliReaderMemoryTest, ShowOfAMemoryImageGivesTheSetupItHoldsAndWhetherItIsExact) {
  WriteAll(Path("exact.bin"), MemoryOf("<Ctrl>a<delay>", "<Enter>"));

  const CliRun run = KardivoHere({"show", Path("exact.bin"), "--json"});

  ASSERT_EQ(run.exit_code, 0) << run.err;
  const QJsonObject json = Json(run.out);
  // The keys come sorted from QJsonObject. There is no version here, as a memory image holds none,
  // and no reason, which is given only when the image is not exact.
  EXPECT_EQ(json.keys(), (QStringList{"aamva", "bf_checksum", "chars_to_send", "checksum", "exact",
                                      "fixed_setup", "from_pos", "max_chars", "min_chars", "slots",
                                      "track1", "track2", "track3"}));
  EXPECT_EQ(json.value("exact"), true);
  EXPECT_EQ(json.value("fixed_setup"), 4);
  EXPECT_EQ(json.value("track1"), true);
  EXPECT_EQ(json.value("min_chars"), 5);
  // All six slots are listed, the empty ones too, so that a position in the array is the number of
  // the slot.
  EXPECT_EQ(json.value("slots").toArray(),
            (QJsonArray{"", "<Ctrl>a<delay>", "", "", "<Enter>", ""}));

  const CliRun text = KardivoHere({"show", Path("exact.bin")});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find("Slot 1, Track 2 preamble:          <Ctrl>a<delay>\n"), std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Fixed setup:                       4\n"), std::string::npos);
  EXPECT_NE(text.out.find("Exact:                             yes\n"), std::string::npos);
}

TEST_F(CliReaderMemoryTest, ShowOfAMemoryNoSetupGivesTellsWhy) {
  // The texts start at memory 9 with three bytes a key, so "a" takes 9 to 11 and "b" starts at 12
  // with its modifiers.
  QByteArray memory = MemoryOf("ab", "");
  memory[12] = 0x05;  // "b" with Ctrl and Alt
  WriteAll(Path("odd.bin"), memory);

  const CliRun run = KardivoHere({"show", Path("odd.bin"), "--json"});

  // An image that no setup gives is still shown with status 0; only the exact field and the reason
  // tell of it.
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const QJsonObject json = Json(run.out);
  EXPECT_EQ(json.value("exact"), false);
  EXPECT_EQ(json.value("reason"),
            "memory 12: no key of the key table is typed with modifiers 0x05 and usage code 0x05");
  // The keys before the one that could not be decoded are kept, so the slot shows "a" and not an
  // empty text.
  EXPECT_EQ(json.value("slots").toArray().at(1), "a");
}

// The length decides how show reads a file: 105 bytes are a memory image, anything else is taken
// for a setup file. With 104 bytes it therefore fails with status 3, as a bad setup file does.
TEST_F(CliReaderMemoryTest, AFileOfAnotherLengthIsReadAsASetupFile) {
  WriteAll(Path("short.bin"), kZeros.left(104));
  const CliRun run = KardivoHere({"show", Path("short.bin")});
  EXPECT_EQ(run.exit_code, 3);
}

TEST_F(CliReaderMemoryTest, ReadShowsTheSetupAndSavesTheBytesButRefusesASetupFileWhenNotExact) {
  const CliRun run = KardivoHere(
      {"read", "--emulate-reader", "--json", "--save", Path("m.bin"), "--setup", Path("m.stp")});

  // The read itself worked, so the JSON is printed and the raw bytes are saved; status 9 is for
  // the setup file alone.
  EXPECT_EQ(run.exit_code, 9);
  const QJsonObject json = Json(run.out);
  EXPECT_EQ(json.value("length"), 105);
  const QJsonObject setup = json.value("setup").toObject();
  EXPECT_EQ(setup.value("exact"), false);
  // Only the start is compared, because the reason goes on with further addresses that do not fit.
  EXPECT_TRUE(setup.value("reason").toString().startsWith(
      "memory 1 holds 0x00 where every setup has 0x5A; "));
  EXPECT_EQ(ReadAll(Path("m.bin")), kZeros);
  EXPECT_FALSE(QFile::exists(Path("m.stp")));
  EXPECT_EQ(run.err.rfind("kardivo read: " + Path("m.stp").toStdString() +
                              " was not written: no setup gives the reader's memory exactly (",
                          0),
            0U)
      << run.err;
}

TEST_F(CliReaderMemoryTest, ASaveThatCannotBeWrittenInFullIsToldAndLeavesNoFile) {
  CliRun run{};
  {
    // 50 bytes are less than the 105 to be saved, so the write breaks off in the middle. The block
    // ends the limit before the checks, and run is declared outside it to keep the result.
    const ScopedFileSizeLimit full(50);
    ASSERT_TRUE(full.Holds());
    run = KardivoHere({"read", "--emulate-reader", "--save", Path("m.bin")});
  }
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
  // A file cut short could later be taken for something else, so the part already written has to
  // be gone.
  EXPECT_FALSE(QFile::exists(Path("m.bin")));
}

// The file's bytes go to the reader as they are, and --verify reads all 105 back.
TEST_F(CliReaderMemoryTest, ProgramImageWritesTheFileExactlyAndVerifiesIt) {
  const QByteArray memory = MemoryOf("<Tab>", "x");
  WriteAll(Path("saved.bin"), memory);

  const CliRun run =
      KardivoHere({"program", "--emulate-reader", "--image", Path("saved.bin"), "--verify"});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "USB Kardivo III programming completed ok.\nRead back: all 105 bytes as written.\n");
}

TEST_F(CliReaderMemoryTest, ProgramImageRefusesWhatIsNoMemoryImage) {
  // 106 bytes, one too many: the length must fit exactly, and a longer file is not cut down.
  WriteAll(Path("long.bin"), kZeros + "x");
  const CliRun longer = KardivoHere({"program", "--emulate-reader", "--image", Path("long.bin")});
  EXPECT_EQ(longer.exit_code, 1);
  EXPECT_EQ(longer.err, "kardivo program: " + Path("long.bin").toStdString() +
                            " is not a reader memory image: those are exactly 105 bytes long\n");
  // The file is the same overlong one, yet the message is about the options, so those are checked
  // before the file is looked at.
  const CliRun with_fixed =
      KardivoHere({"program", "--emulate-reader", "--image", Path("long.bin"), "--fixed", "2"});
  EXPECT_EQ(with_fixed.exit_code, 1);
  EXPECT_NE(with_fixed.err.find("--image goes with neither"), std::string::npos);
}

TEST_F(CliReaderMemoryTest, BackupKeepsThePreviousMemoryBeforeWriting) {
  const QString backups = Path("backups");

  const CliRun run = KardivoHere({"program", "--emulate-reader", "--backup", backups, "--json"});

  ASSERT_EQ(run.exit_code, 0) << run.err;
  const QJsonObject json = Json(run.out);
  const QString backup = json.value("backup").toString();
  // The folder did not exist before the run. It now holds one file, and the JSON names that very
  // file.
  EXPECT_EQ(QDir(backups).entryList(QDir::Files), QStringList{QFileInfo(backup).fileName()});
  // The backup holds the zeros from before the run and not the image just written, so it was read
  // before the first write.
  EXPECT_EQ(ReadAll(backup), kZeros);
  EXPECT_EQ(json.value("previous_sha256"), Sha256(kZeros));

  const CliRun text = KardivoHere({"program", "--emulate-reader", "--backup", backups});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  // A second run into the same folder adds a file of its own and leaves the first backup in place.
  EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), 2);
  // The rest of the file name differs from run to run, so the comparison stops after the dash.
  EXPECT_EQ(text.err.rfind("kardivo program: the reader's previous memory is kept in " +
                               backups.toStdString() + "/emulated_1-",
                           0),
            0U)
      << text.err;
}

TEST_F(CliReaderMemoryTest, WhenTheBackupFailsNothingIsWritten) {
  // With --backup the memory is read before anything is written, so transaction 3 is the fourth
  // read and the backup never becomes complete.
  const CliRun unread = KardivoHere({"program", "--emulate-reader=noreply@3", "--backup",
                                     Path("backups"), "--json", "--trace", Path("trace")});
  EXPECT_EQ(unread.exit_code, 13);
  EXPECT_EQ(Json(unread.out).value("backup"), QString());
  EXPECT_FALSE(QFile::exists(Path("backups")));
  // Only reads went out: no write command ("W", 0x57).
  const QByteArray trace = ReadAll(Path("trace"));
  // Shows that the trace did record the reads; without it an empty trace would pass the check for
  // writes below.
  EXPECT_TRUE(trace.contains("set 00 52 00 00 52"));
  EXPECT_FALSE(trace.contains("set 00 57")) << trace.toStdString();

  // A folder cannot be made below a regular file, whatever rights the test runs with, so this
  // fails for root as well.
  WriteAll(Path("taken"), "x");
  const CliRun unwritten =
      KardivoHere({"program", "--emulate-reader", "--backup", Path("taken/backups")});
  EXPECT_EQ(unwritten.exit_code, 5);
  EXPECT_EQ(unwritten.out, "");
  EXPECT_NE(
      unwritten.err.find("The reader's setup could not be kept, so nothing was written to it."),
      std::string::npos)
      << unwritten.err;
}

}  // namespace
