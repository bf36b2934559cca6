#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "tests/support/cli_run.h"
#include "tests/support/files.h"

namespace {

// A setup file with odd but legal content: flag bytes other than 1, numbers outside the window's
// range, a long compare length, and Hebrew in a slot.
QByteArray OddSetupFile() {
  QByteArray file = CraftedSetupFile();
  file[0] = 9;
  file.replace(257, 6, QByteArray::fromHex("02 00 01 00 FF 00"));
  file.replace(264, 4, QByteArray::fromHex("00 C8 25 01"));
  const QByteArray slot_texts[6] = {
      "<F1>", "<Ctrl>a<delay>", "", QByteArray::fromHex("E1E7F8"), "<Enter>", "z"};
  for (int slot = 0; slot < 6; ++slot) {
    file[269 + slot * 257] = static_cast<char>(slot_texts[slot].size());
    file.replace(270 + slot * 257, slot_texts[slot].size(), slot_texts[slot]);
  }
  return file;
}

class CliShowTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

TEST_F(CliShowTest, JsonHoldsEveryFieldAsStored) {
  const QByteArray file = OddSetupFile();
  WriteAll(Path("odd.stp"), file);

  const CliRun run = Kardivo({"show", Path("odd.stp"), "--json"});

  ASSERT_EQ(run.exit_code, 0) << run.err;
  const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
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
  ASSERT_EQ(shown_slots.size(), 6);
  for (int slot = 0; slot < 6; ++slot)
    EXPECT_EQ(shown_slots[slot].toString(), expected_slots[slot]);
  EXPECT_EQ(ReadAll(Path("odd.stp")), file) << "show never changes the file";
}

TEST_F(CliShowTest, PlainOutputHasAReadableLineForEachField) {
  WriteAll(Path("odd.stp"), OddSetupFile());
  const CliRun run = Kardivo({"show", Path("odd.stp")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const QString out = QString::fromStdString(run.out);
  for (const char* line :
       {"ISO Track 1:", "Max characters in Track 2:", "Slot 1, Track 2 preamble:"})
    EXPECT_TRUE(out.contains(QLatin1String(line))) << line;
  EXPECT_TRUE(out.contains(QString::fromUtf8("בחר")));
  EXPECT_TRUE(out.contains("<Ctrl>a<delay>"));
}

TEST_F(CliShowTest, RejectedOrMissingFilesFailWithoutCreatingAnything) {
  WriteAll(Path("short.stp"), CraftedSetupFile(10000));
  QByteArray old_version = CraftedSetupFile();
  old_version[5] = '1';
  WriteAll(Path("old.stp"), old_version);
  for (const char* name : {"short.stp", "old.stp"}) {
    const CliRun run = Kardivo({"show", Path(name), "--json"});
    EXPECT_EQ(run.exit_code, 3) << name;
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(run.err, "Old setup file. Started with default\n") << name;
  }
  EXPECT_EQ(ReadAll(Path("short.stp")).size(), 10000);

  const CliRun missing = Kardivo({"show", Path("missing.stp")});
  EXPECT_NE(missing.exit_code, 0);
  EXPECT_NE(missing.err.find("missing.stp"), std::string::npos) << missing.err;
  EXPECT_FALSE(QFileInfo::exists(Path("missing.stp")));
}

TEST_F(CliShowTest, ANamedPipeIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.stp")).constData(), 0600), 0);
  for (const char* command : {"show", "image"}) {
    const CliRun run = Kardivo({command, Path("pipe.stp")});
    EXPECT_EQ(run.exit_code, 1) << command;
    EXPECT_EQ(run.out, "") << command;
    EXPECT_NE(run.err.find("it is a named pipe (FIFO), not a regular file"), std::string::npos)
        << command << ": " << run.err;
  }
}

TEST(CliHelpTest, ListsTheCommands) {
  const CliRun run = Kardivo({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  for (const char* command : {"show", "encode", "image", "list", "program", "read"})
    EXPECT_NE(run.out.find(std::string("  ") + command + " "), std::string::npos) << command;
}

}  // namespace
