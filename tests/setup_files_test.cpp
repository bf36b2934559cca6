#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <cstring>

#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/files.h"
#include "tests/support/state_fixture.h"

namespace {

QByteArray BytesOf(const T_setup_data& record) {
  return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

QString SlotText(int slot) { return ShortStrToString(State().setup_data.sequences[slot].text); }

class SetupFilesTest : public StateFixture {
 protected:
  void UseSetupFile(const QString& name) {
    StringToShortStr(Path(name), State().general_settings.setup_file_name);
  }
};

TEST_F(SetupFilesTest, MissingSetupFileIsCreatedWithTheDefaultsLayout) {
  UseSetupFile("new.stp");
  const FileOutcome loaded = LoadSetupFile();
  EXPECT_EQ(loaded.status, FileStatus::DefaultsWritten);
  EXPECT_TRUE(loaded.message.isEmpty());

  const QByteArray file = ReadAll(Path("new.stp"));
  ASSERT_EQ(file.size(), 10001);
  const QByteArray header = QByteArray::fromHex("04 04 31 2E 30 30");
  EXPECT_EQ(file.left(6), header);
  const QByteArray flags_and_limits = QByteArray::fromHex("00 01 00 00 00 00 00 01 25 01 25");
  EXPECT_EQ(file.mid(257, 11), flags_and_limits);
  for (int slot = 0; slot < 6; ++slot) {
    EXPECT_EQ(file[268 + slot * 257], 0) << "spare byte of slot " << slot;
    EXPECT_EQ(file[269 + slot * 257], 0) << "length of slot " << slot;
  }
  EXPECT_EQ(file.mid(1810), QByteArray(8191, '\0'));
}

TEST_F(SetupFilesTest, MissingGeneralSettingsFileIsCreatedWithTheDefaultsLayout) {
  State().global_vars.general_settings_file_path_name = Path("setup.INI");
  const FileOutcome loaded = LoadGeneralSettings();
  EXPECT_EQ(loaded.status, FileStatus::Done);
  EXPECT_TRUE(loaded.message.isEmpty());

  const QByteArray file = ReadAll(Path("setup.INI"));
  ASSERT_EQ(file.size(), 10000);
  EXPECT_EQ(file.left(6), QByteArray::fromHex("04 04 31 2E 30 30"));
  EXPECT_EQ(file[257], 11);
  EXPECT_EQ(file.mid(258, 12), QByteArray("\x0b"
                                          "default.stp"));
  for (int offset : {514, 515, 771, 772, 1028, 1029}) EXPECT_EQ(file[offset], 0) << offset;
  EXPECT_EQ(file.mid(1285), QByteArray(8715, '\0'));
}

TEST_F(SetupFilesTest, GeneralSettingsFileOfAnyContentAndFullLengthIsTakenAsItIs) {
  const QString path = Path("setup.INI");
  State().global_vars.general_settings_file_path_name = path;
  for (int size : {10000, 10500}) {
    QByteArray content(size, 'x');
    content[258] = 5;
    WriteAll(path, content);
    EXPECT_EQ(LoadGeneralSettings().status, FileStatus::Done);
    EXPECT_EQ(CurrentSetupFileName(), "xxxxx") << size;
    EXPECT_EQ(ReadAll(path), content) << "an accepted file is not rewritten";
  }
}

TEST_F(SetupFilesTest, ShortGeneralSettingsFileIsReplacedByTheDefaults) {
  const QString path = Path("setup.INI");
  State().global_vars.general_settings_file_path_name = path;
  WriteAll(path, QByteArray(9999, 'x'));

  const FileOutcome loaded = LoadGeneralSettings();

  EXPECT_EQ(loaded.status, FileStatus::Rejected);
  EXPECT_EQ(loaded.message, "Old MCR definitions file. Started with default");
  EXPECT_EQ(CurrentSetupFileName(), "default.stp");
  EXPECT_EQ(ReadAll(path).size(), 10000);
  EXPECT_EQ(ReadAll(path).mid(258, 12), QByteArray("\x0b"
                                                   "default.stp"));
}

struct VersionCase {
  const char* name;
  int size;
  uint8_t compare_length;
  const char* version;
  bool accepted;
};

class SetupFileCheckTest : public SetupFilesTest,
                           public ::testing::WithParamInterface<VersionCase> {};

TEST_P(SetupFileCheckTest, AcceptsOnlyFullFilesWhoseComparedVersionIsExactly100) {
  const VersionCase& c = GetParam();
  QByteArray file = CraftedSetupFile(c.size);
  file[0] = static_cast<char>(c.compare_length);
  file[1] = static_cast<char>(std::strlen(c.version));
  std::memcpy(file.data() + 2, c.version, std::strlen(c.version));
  WriteAll(Path("crafted.stp"), file);
  UseSetupFile("crafted.stp");

  const FileOutcome loaded = LoadSetupFile();

  EXPECT_EQ(loaded.Succeeded(), c.accepted);
  if (c.accepted) {
    EXPECT_TRUE(loaded.message.isEmpty());
    EXPECT_EQ(BytesOf(State().setup_data), file.left(10001)) << "spare bytes and fill included";
  } else {
    EXPECT_EQ(loaded.status, FileStatus::Rejected);
    EXPECT_EQ(loaded.message, "Old setup file. Started with default");
    EXPECT_EQ(State().setup_data.track2, 1);
    EXPECT_EQ(State().setup_data.max_chars, 37);
    EXPECT_EQ(SlotText(1), "");
    EXPECT_EQ(ReadAll(Path("crafted.stp")), file) << "a rejected file is left on disk as it was";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetupFileCheckTest,
    ::testing::Values(VersionCase{"exact", 10001, 4, "1.00", true},
                      VersionCase{"one_byte_short", 10000, 4, "1.00", false},
                      VersionCase{"longer_file", 12000, 4, "1.00", true},
                      VersionCase{"compares_three", 10001, 3, "1.00", false},
                      VersionCase{"compares_past_the_end", 10001, 9, "1.00", true},
                      VersionCase{"longer_version", 10001, 4, "1.005", true},
                      VersionCase{"other_version", 10001, 4, "1.01", false},
                      VersionCase{"compares_nothing", 10001, 0, "1.00", false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(SetupFilesTest, SaveAfterLoadWritesEveryByteBackUnchanged) {
  const QByteArray file = CraftedSetupFile();
  WriteAll(Path("keep.stp"), file);
  UseSetupFile("keep.stp");
  ASSERT_TRUE(LoadSetupFile().Succeeded());

  ASSERT_TRUE(SaveSetupFile().Succeeded());

  EXPECT_EQ(ReadAll(Path("keep.stp")), file);
}

TEST_F(SetupFilesTest, RejectedOpenChangesNeitherRecordNorName) {
  const QByteArray good = CraftedSetupFile();
  WriteAll(Path("good.stp"), good);
  WriteAll(Path("old.stp"), good.left(10000));
  ASSERT_TRUE(OpenSetupFile(Path("good.stp")).Succeeded());

  const FileOutcome opened = OpenSetupFile(Path("old.stp"));

  EXPECT_EQ(opened.status, FileStatus::Rejected);
  EXPECT_EQ(opened.message, "Old setup file. Started with default");
  EXPECT_EQ(CurrentSetupFileName(), Path("good.stp"));
  EXPECT_EQ(BytesOf(State().setup_data), good);
}

TEST_F(SetupFilesTest, OpenOfAMissingFileTellsTheReasonAndChangesNothing) {
  UseSetupFile("current.stp");
  const FileOutcome opened = OpenSetupFile(Path("gone.stp"));
  EXPECT_EQ(opened.status, FileStatus::Refused);
  EXPECT_EQ(opened.message,
            QStringLiteral("Cannot open \"%1\": No such file").arg(Path("gone.stp")));
  EXPECT_EQ(CurrentSetupFileName(), Path("current.stp"));
  EXPECT_FALSE(QFile::exists(Path("gone.stp")));
}

TEST_F(SetupFilesTest, NamesTheSettingsFileCannotHoldAreRefusedBeforeAnythingChanges) {
  UseSetupFile("current.stp");
  const QString unmappable = Path("caf\u00e9.stp");
  const QString too_long = Path(QString(250, u'n') + ".stp");
  for (const QString& name : {unmappable, too_long}) {
    for (const FileOutcome& refused : {SaveSetupFileAs(name), OpenSetupFile(name)}) {
      EXPECT_EQ(refused.status, FileStatus::UnfitName);
      EXPECT_TRUE(refused.message.contains("cannot be kept as the current setup file"));
    }
    EXPECT_EQ(CurrentSetupFileName(), Path("current.stp"));
    EXPECT_FALSE(QFile::exists(name));
  }
}

TEST_F(SetupFilesTest, HebrewFileNamesAreKept) {
  const QString name = Path(QString::fromUtf8("בחר.stp"));
  ASSERT_TRUE(SaveSetupFileAs(name).Succeeded());
  EXPECT_EQ(CurrentSetupFileName(), name);
  EXPECT_EQ(ReadAll(name).size(), 10001);
}

TEST_F(SetupFilesTest, FailedSaveAsKeepsThePreviousNameAndTellsTheReason) {
  UseSetupFile("current.stp");
  WriteAll(Path("plain-file"), "x");
  const FileOutcome saved = SaveSetupFileAs(Path("plain-file/inside.stp"));
  EXPECT_EQ(saved.status, FileStatus::Refused);
  EXPECT_TRUE(saved.message.startsWith(
      QStringLiteral("Cannot create \"%1\": ").arg(Path("plain-file/inside.stp"))))
      << saved.message.toStdString();
  EXPECT_EQ(CurrentSetupFileName(), Path("current.stp"));
}

TEST(ShortStringTest, ConvertsThroughCodePage1255AndCutsAt255Bytes) {
  ShortStr field{};
  StringToShortStr(QString::fromUtf8("בחר"), field);
  EXPECT_EQ(ShortStrBytes(field), QByteArray::fromHex("E1 E7 F8"));
  EXPECT_EQ(ShortStrToString(field), QString::fromUtf8("בחר"));

  StringToShortStr(QString(300, u'a'), field);
  EXPECT_EQ(field.length, 255);

  StringToShortStr(QStringLiteral("\u00e9"), field);
  EXPECT_EQ(ShortStrBytes(field), QByteArray("\x1a"));
  EXPECT_EQ(field.chars[1], 'a') << "bytes past the length keep what the field held";
}

TEST(ShortStringTest, CodePageFormTellsWhichCharacterEachByteStandsFor) {
  const QString text = QStringLiteral("a\u05d0\u200b\U0001F600") + QChar(0xD800) + "b";
  const CodePageText form = ToCodePageWithPositions(text);
  ShortStr field{};
  StringToShortStr(text, field);
  EXPECT_EQ(form.bytes, ShortStrBytes(field));
  // U+200B gives no byte; the unpaired surrogate's substitute comes with the "b".
  EXPECT_EQ(form.bytes, QByteArray::fromHex("61 E0 1A 1A 62"));
  EXPECT_EQ(form.positions, (QList<qsizetype>{0, 1, 3, 5, 6}));
}

// Named pipes, folders and devices are refused at once: reading a named pipe would wait for a
// writer that may never come.
TEST_F(SetupFilesTest, FilesThatAreNotRegularFilesAreRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.stp")).constData(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.stp"));
  const QList<std::pair<QString, QString>> cases = {
      {Path("pipe.stp"), "a named pipe (FIFO)"},
      {Path("folder.stp"), "a folder"},
      {"/dev/null", "a device"},
  };
  UseSetupFile("current.stp");
  const QByteArray record = BytesOf(State().setup_data);
  for (const auto& [path, kind] : cases) {
    SCOPED_TRACE(path.toStdString());
    const QString reason =
        QStringLiteral("Cannot open \"%1\": it is %2, not a regular file").arg(path, kind);
    T_setup_data read{};
    for (const FileOutcome& refused : {ReadSetupFile(path, read), OpenSetupFile(path)}) {
      EXPECT_EQ(refused.status, FileStatus::Refused);
      EXPECT_EQ(refused.message, reason);
    }
    EXPECT_EQ(CurrentSetupFileName(), Path("current.stp"));
    EXPECT_EQ(BytesOf(State().setup_data), record);
  }
  State().global_vars.general_settings_file_path_name = Path("pipe.stp");
  EXPECT_EQ(LoadGeneralSettings().status, FileStatus::Refused);
}

}  // namespace
