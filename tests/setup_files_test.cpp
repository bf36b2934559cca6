/*
 * Checks how the setup record and the general settings travel between memory and disk, and what
 * must stay unchanged when a load, open or save is turned down. Tests usually point the shared
 * records at a path, call a load, open or save function, then compare the outcome, the records and
 * the files left behind. The path has to be set first, because loads and plain saves take it from
 * the records. Saves that run out of room happen in a child, which returns its findings as
 * serialized bytes. The length-prefixed text fields that hold the names are tested too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cstring>
#include <functional>

#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/files.h"
#include "tests/support/qt_printers.h"
#include "tests/support/state_fixture.h"
#include "tests/support/write_limits.h"

namespace {

// Copies the record's raw memory, so spare bytes and fill count in a comparison, not just named
// fields. The copy is independent of the record, so a test can take it before a call and compare
// afterwards. It can be held against a file directly because memory and file share one layout of
// 10001 bytes.
QByteArray BytesOf(const T_setup_data& record) {
  return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

class SetupFilesTest : public StateFixture {
 protected:
  // Writes the name into the records without touching the disk or going through the checks of
  // OpenSetupFile, so a test can name a file that is missing, damaged or a link. StringToShortStr
  // cuts at 255 bytes without telling, so the full path has to stay below that.
  void UseSetupFile(const QString& name) {
    StringToShortStr(Path(name), records.general_settings.setup_file_name);
  }
  QString SlotText(int slot) const {
    return ShortStrToString(records.setup_data.sequences[slot].text);
  }

  // The two paths live in different places: the setup file's name is part of general_settings and
  // is saved with it, while the path of the general settings file itself is in global_vars.
  SetupRecords records;
};

TEST_F(SetupFilesTest, MissingSetupFileIsCreatedWithTheDefaultsLayout) {
  UseSetupFile("new.stp");
  const FileOutcome loaded = LoadSetupFile(records);
  EXPECT_EQ(loaded.status, FileStatus::DefaultsWritten);
  EXPECT_TRUE(loaded.message.isEmpty());

  const QByteArray file = ReadAll(Path("new.stp"));
  // The sum of the parts checked below: 1 compare length, 256 for the version string with its
  // length byte, 11 flags and limits, 6 slots of 257 and 8191 of fill, so 1 + 256 + 11 + 1542 +
  // 8191 = 10001.
  ASSERT_EQ(file.size(), 10001);
  // The first 04 tells how many characters of the version are compared, the second is the
  // version's own length, and the rest is "1.00" in ASCII.
  const QByteArray header = QByteArray::fromHex("04 04 31 2E 30 30");
  EXPECT_EQ(file.left(6), header);
  const QByteArray flags_and_limits = QByteArray::fromHex("00 01 00 00 00 00 00 01 25 01 25");
  EXPECT_EQ(file.mid(257, 11), flags_and_limits);
  for (int slot = 0; slot < 6; ++slot) {
    // Slot n starts at 268 + n * 257 with its spare byte, and the string's length byte follows.
    // Slot 1 starts at 525 and slot 5 ends at 1809, right before the fill.
    EXPECT_EQ(file[268 + slot * 257], 0) << "spare byte of slot " << slot;
    EXPECT_EQ(file[269 + slot * 257], 0) << "length of slot " << slot;
  }
  EXPECT_EQ(file.mid(1810), QByteArray(8191, '\0'));
}

TEST_F(SetupFilesTest, MissingGeneralSettingsFileIsCreatedWithTheDefaultsLayout) {
  records.global_vars.general_settings_file_path_name = Path("setup.INI");
  const FileOutcome loaded = LoadGeneralSettings(records);
  // Creating this file counts as plain Done, whereas creating a missing setup file gives
  // DefaultsWritten.
  EXPECT_EQ(loaded.status, FileStatus::Done);
  EXPECT_TRUE(loaded.message.isEmpty());

  const QByteArray file = ReadAll(Path("setup.INI"));
  ASSERT_EQ(file.size(), 10000);
  EXPECT_EQ(file.left(6), QByteArray::fromHex("04 04 31 2E 30 30"));
  EXPECT_EQ(file[257], 11);
  // The literal is split in two because the "d" of "default" is a hex digit and would otherwise be
  // read as part of the \x0b escape.
  EXPECT_EQ(file.mid(258, 12), QByteArray("\x0b"
                                          "default.stp"));
  // Three more strings, each with a byte before its length byte, follow 257 bytes apart: 514, 771
  // and 1028. The last ends at 1284, where the fill begins.
  for (int offset : {514, 515, 771, 772, 1028, 1029}) EXPECT_EQ(file[offset], 0) << offset;
  EXPECT_EQ(file.mid(1285), QByteArray(8715, '\0'));
}

TEST_F(SetupFilesTest, GeneralSettingsFileOfAnyContentAndFullLengthIsTakenAsItIs) {
  const QString path = Path("setup.INI");
  records.global_vars.general_settings_file_path_name = path;
  for (int size : {10000, 10500}) {
    QByteArray content(size, 'x');
    // Makes the stored name the five bytes at 259 to 263. Everything else stays "x", the version
    // included, which shows that only the length of this file decides whether it is accepted.
    content[258] = 5;
    WriteAll(path, content);
    EXPECT_EQ(LoadGeneralSettings(records).status, FileStatus::Done);
    EXPECT_EQ(CurrentSetupFileName(records), "xxxxx") << size;
    EXPECT_EQ(ReadAll(path), content) << "an accepted file is not rewritten";
  }
}

TEST_F(SetupFilesTest, ShortGeneralSettingsFileIsReplacedByTheDefaults) {
  const QString path = Path("setup.INI");
  records.global_vars.general_settings_file_path_name = path;
  // One byte under the required 10000. Unlike a rejected setup file, which stays on disk as it
  // was, this one is overwritten with the defaults.
  WriteAll(path, QByteArray(9999, 'x'));

  const FileOutcome loaded = LoadGeneralSettings(records);

  EXPECT_EQ(loaded.status, FileStatus::Rejected);
  EXPECT_EQ(loaded.message, "Old MCR definitions file. Started with default");
  EXPECT_EQ(CurrentSetupFileName(records), "default.stp");
  EXPECT_EQ(ReadAll(path).size(), 10000);
  EXPECT_EQ(ReadAll(path).mid(258, 12), QByteArray("\x0b"
                                                   "default.stp"));
}

struct VersionCase {
  // Becomes part of the test's name through the generator below, so it must be unique and hold
  // only letters, digits and underscores.
  const char* name;
  int size;
  // Goes into byte 0 of the file. It is independent of the version's real length, so it may be
  // shorter or longer than the text.
  uint8_t compare_length;
  const char* version;
  bool accepted;
};

// The base fixture already brings in the gtest test class, so only the parameter interface is
// added here; TestWithParam would bring in that class a second time.
class SetupFileCheckTest : public SetupFilesTest,
                           public ::testing::WithParamInterface<VersionCase> {};

TEST_P(SetupFileCheckTest, AcceptsOnlyFullFilesWhoseComparedVersionIsExactly100) {
  const VersionCase& c = GetParam();
  QByteArray file = CraftedSetupFile(c.size);
  file[0] = static_cast<char>(c.compare_length);
  file[1] = static_cast<char>(std::strlen(c.version));
  // The text starts at byte 2, after the compare length and the string's length. No terminating
  // zero is copied, since the length byte marks the end.
  std::memcpy(file.data() + 2, c.version, std::strlen(c.version));
  WriteAll(Path("crafted.stp"), file);
  UseSetupFile("crafted.stp");

  const FileOutcome loaded = LoadSetupFile(records);

  EXPECT_EQ(loaded.Succeeded(), c.accepted);
  if (c.accepted) {
    EXPECT_TRUE(loaded.message.isEmpty());
    // The 12000-byte case loads its first 10001 bytes and ignores the tail, hence the cut on the
    // right-hand side.
    EXPECT_EQ(BytesOf(records.setup_data), file.left(10001)) << "spare bytes and fill included";
  } else {
    EXPECT_EQ(loaded.status, FileStatus::Rejected);
    EXPECT_EQ(loaded.message, "Old setup file. Started with default");
    // After a rejection the record holds the defaults, not a part of the rejected file.
    EXPECT_EQ(records.setup_data.track2, 1);
    EXPECT_EQ(records.setup_data.max_chars, 37);
    EXPECT_EQ(SlotText(1), "");
    EXPECT_EQ(ReadAll(Path("crafted.stp")), file) << "a rejected file is left on disk as it was";
  }
}

// The compared text is the version cut to the compare length and must equal "1.00". Comparing 3
// leaves "1.0" and fails, comparing 0 leaves nothing and fails, comparing 9 stops at the string's
// end and passes, and "1.005" compared over 4 passes. Size is a lower bound: 10000 fails, 12000
// passes.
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
  ASSERT_TRUE(LoadSetupFile(records).Succeeded());

  ASSERT_TRUE(SaveSetupFile(records).Succeeded());

  EXPECT_EQ(ReadAll(Path("keep.stp")), file);
}

TEST_F(SetupFilesTest, RejectedOpenChangesNeitherRecordNorName) {
  const QByteArray good = CraftedSetupFile();
  WriteAll(Path("good.stp"), good);
  // Keeps the valid version and drops only the last byte, so the length alone causes the
  // rejection. Where LoadSetupFile would fall back to the defaults in the record, OpenSetupFile
  // must leave the loaded record and its name alone.
  WriteAll(Path("old.stp"), good.left(10000));
  ASSERT_TRUE(OpenSetupFile(records, Path("good.stp")).Succeeded());

  const FileOutcome opened = OpenSetupFile(records, Path("old.stp"));

  EXPECT_EQ(opened.status, FileStatus::Rejected);
  EXPECT_EQ(opened.message, "Old setup file. Started with default");
  EXPECT_EQ(CurrentSetupFileName(records), Path("good.stp"));
  EXPECT_EQ(BytesOf(records.setup_data), good);
}

TEST_F(SetupFilesTest, OpenOfAMissingFileTellsTheReasonAndChangesNothing) {
  UseSetupFile("current.stp");
  // Opening a file by name differs from the load of the current one: a missing file is refused
  // here, not created with defaults.
  const FileOutcome opened = OpenSetupFile(records, Path("gone.stp"));
  EXPECT_EQ(opened.status, FileStatus::Refused);
  EXPECT_EQ(opened.message,
            QStringLiteral("Cannot open \"%1\": No such file").arg(Path("gone.stp")));
  EXPECT_EQ(CurrentSetupFileName(records), Path("current.stp"));
  EXPECT_FALSE(QFile::exists(Path("gone.stp")));
}

TEST_F(SetupFilesTest, NamesTheSettingsFileCannotHoldAreRefusedBeforeAnythingChanges) {
  UseSetupFile("current.stp");
  // Code page 1255 has no "é", so this name could not be read back from the field as it was given.
  const QString unmappable = Path("caf\u00e9.stp");
  // The file name alone is 254 characters, which file systems commonly allow. The folder in front
  // pushes the whole path past the 255 bytes of the field, so the refusal concerns the field.
  const QString too_long = Path(QString(250, u'n') + ".stp");
  for (const QString& name : {unmappable, too_long}) {
    // Both calls run, in this order, before the first outcome is checked, so the checks after this
    // loop cover their combined effect.
    for (const FileOutcome& refused :
         {SaveSetupFileAs(records, name), OpenSetupFile(records, name)}) {
      EXPECT_EQ(refused.status, FileStatus::UnfitName);
      EXPECT_TRUE(refused.message.contains("cannot be kept as the current setup file"));
    }
    EXPECT_EQ(CurrentSetupFileName(records), Path("current.stp"));
    EXPECT_FALSE(QFile::exists(name));
  }
}

TEST_F(SetupFilesTest, HebrewFileNamesAreKept) {
  const QString name = Path(QString::fromUtf8("בחר.stp"));
  ASSERT_TRUE(SaveSetupFileAs(records, name).Succeeded());
  EXPECT_EQ(CurrentSetupFileName(records), name);
  EXPECT_EQ(ReadAll(name).size(), 10001);
}

TEST_F(SetupFilesTest, FailedSaveAsKeepsThePreviousNameAndTellsTheReason) {
  UseSetupFile("current.stp");
  WriteAll(Path("plain-file"), "x");
  // The parent of this path is a plain file, so creation fails whatever the user's rights, even
  // for root.
  const FileOutcome saved = SaveSetupFileAs(records, Path("plain-file/inside.stp"));
  EXPECT_EQ(saved.status, FileStatus::Refused);
  EXPECT_TRUE(saved.message.startsWith(
      QStringLiteral("Cannot create \"%1\": ").arg(Path("plain-file/inside.stp"))))
      << saved.message.toStdString();
  EXPECT_EQ(CurrentSetupFileName(records), Path("current.stp"));
}

TEST(ShortStringTest, ConvertsThroughCodePage1255AndCutsAt255Bytes) {
  ShortStr field{};
  StringToShortStr(QString::fromUtf8("בחר"), field);
  EXPECT_EQ(ShortStrBytes(field), QByteArray::fromHex("E1 E7 F8"));
  EXPECT_EQ(ShortStrToString(field), QString::fromUtf8("בחר"));

  StringToShortStr(QString(300, u'a'), field);
  // 300 characters go in and the length byte can count no further than 255.
  EXPECT_EQ(field.length, 255);

  StringToShortStr(QStringLiteral("\u00e9"), field);
  // A character outside the code page becomes the substitute byte 1A. Only one byte is written, so
  // the second still holds an "a" from the long string before.
  EXPECT_EQ(ShortStrBytes(field), QByteArray("\x1a"));
  EXPECT_EQ(field.chars[1], 'a') << "bytes past the length keep what the field held";
}

TEST(ShortStringTest, CodePageFormTellsWhichCharacterEachByteStandsFor) {
  // In UTF-16 units: "a" is 0, the alef 1, U+200B 2, the emoji 3 and 4, the lone surrogate 5 and
  // "b" 6. The emoji gives a single substitute byte, mapped to its first unit, so the positions
  // skip 2 and 4.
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
  // Taken before the calls, so that a refused open which had already altered the record would
  // show.
  const QByteArray record = BytesOf(records.setup_data);
  for (const auto& [path, kind] : cases) {
    SCOPED_TRACE(path.toStdString());
    const QString reason =
        QStringLiteral("Cannot open \"%1\": it is %2, not a regular file").arg(path, kind);
    // A separate record for ReadSetupFile, which leaves the shared one to show only what
    // OpenSetupFile does.
    T_setup_data read{};
    for (const FileOutcome& refused : {ReadSetupFile(path, read), OpenSetupFile(records, path)}) {
      EXPECT_EQ(refused.status, FileStatus::Refused);
      EXPECT_EQ(refused.message, reason);
    }
    EXPECT_EQ(CurrentSetupFileName(records), Path("current.stp"));
    EXPECT_EQ(BytesOf(records.setup_data), record);
  }
  records.global_vars.general_settings_file_path_name = Path("pipe.stp");
  EXPECT_EQ(LoadGeneralSettings(records).status, FileStatus::Refused);
}

// Saves that cannot write every byte: the previous file must stay byte for byte, nothing else may
// be left in its folder, and the failure must be told.
class FailedWriteTest : public SetupFilesTest {
 protected:
  struct Kind {
    const char* what;
    QString file_name;
    std::function<FileOutcome(const SetupRecords&)> save;
    // The status a failed write must give: ShortWrite for the setup file, Refused for the general
    // settings.
    FileStatus status;
    qint64 record_size;
  };

  // What a save in a child left: the outcome, the file, the names in its folder.
  struct Report {
    // Empty when the save was carried out; otherwise the reason why the child never got that far,
    // and the other fields keep their initial values.
    QString not_run;
    int status = -1;
    QString message;
    QByteArray file;
    QStringList folder;
  };

  static QList<Kind> Kinds() {
    return {
        {"setup file", "shop.stp", [](const SetupRecords& r) { return SaveSetupFile(r); },
         FileStatus::ShortWrite, qint64{sizeof(T_setup_data)}},
        {"general settings", "kardivo-setup.INI",
         [](const SetupRecords& r) { return SaveGeneralSettings(r); }, FileStatus::Refused,
         qint64{sizeof(T_general_settings)}},
    };
  }

  // A setup file that falls short is told in the specified words, anything else with the
  // system's reason.
  static QString MessageStart(const Kind& kind, const QString& path) {
    return kind.status == FileStatus::ShortWrite
               ? WriteErrorMessage()
               : QStringLiteral("Cannot write \"%1\": ").arg(path);
  }

  // Points the program at the file, which holds other bytes than those a save writes.
  QByteArray UsePreviousFile(const QString& path) {
    QByteArray previous = CraftedSetupFile();
    StringToShortStr(path, records.general_settings.setup_file_name);
    records.global_vars.general_settings_file_path_name = path;
    QFile file(path);
    // The flush matters because write may only fill a buffer, and a full disk would then show up
    // later. An empty result tells the caller that the file could not be prepared.
    if (!file.open(QIODevice::WriteOnly) || file.write(previous) != previous.size() ||
        !file.flush())
      return {};
    return previous;
  }

  // Must run in the child right after the save, since a private mount cannot be read from the
  // parent. The leading empty string stands for "was run", and Decode has to read the fields in
  // this same order. Hidden and system entries are listed so that a leftover temporary file cannot
  // go unnoticed.
  static QByteArray Encode(const FileOutcome& saved, const QString& path) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QString() << int(saved.status) << saved.message << ReadAll(path)
        << QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    return bytes;
  }
  static QByteArray NotRun(const QString& why) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << why;
    return bytes;
  }
  // Reads the reason first and goes on only if it is empty, because NotRun writes nothing after
  // it. No bytes at all means the child gave no result, which is also reported as not run.
  static Report Decode(const std::optional<QByteArray>& bytes) {
    Report report;
    if (!bytes) {
      report.not_run = QStringLiteral("the child did not end normally");
      return report;
    }
    QDataStream in(*bytes);
    in >> report.not_run;
    if (report.not_run.isEmpty())
      in >> report.status >> report.message >> report.file >> report.folder;
    return report;
  }

  static void ExpectFailedAndUntouched(const Report& report, const Kind& kind, const QString& path,
                                       const QByteArray& previous, const QStringList& folder) {
    EXPECT_EQ(report.status, int(kind.status));
    EXPECT_TRUE(report.message.startsWith(MessageStart(kind, path)))
        << report.message.toStdString();
    EXPECT_EQ(report.file.size(), previous.size());
    // Comparing inside EXPECT_TRUE keeps ten thousand bytes out of the failure output.
    EXPECT_TRUE(report.file == previous) << "the previous file, byte for byte";
    EXPECT_EQ(report.folder, folder) << "no half-written file left behind";
  }
};

TEST_F(FailedWriteTest, AFileThatCannotGrowLeavesThePreviousFileAndIsTold) {
  for (const Kind& kind : Kinds()) {
    // Each kind gets a folder of its own, so the listing afterwards must hold exactly one name.
    ASSERT_TRUE(QDir().mkpath(Path(kind.what)));
    const QString path = Path(QStringLiteral("%1/%2").arg(kind.what, kind.file_name));
    // Nothing at all, one block, and all but the last byte.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{4096}, rlim_t(kind.record_size - 1)}) {
      SCOPED_TRACE(std::string(kind.what) + ", files limited to " + std::to_string(limit));
      // Written by the parent before the child sets its limit; under a limit of 0 the 10001 bytes
      // could not be written.
      const QByteArray previous = UsePreviousFile(path);
      ASSERT_FALSE(previous.isEmpty());
      const Report report = Decode(RunInChild([&] {
        if (!LimitFileSize(limit)) return NotRun(QStringLiteral("no file-size limit"));
        return Encode(kind.save(records), path);
      }));
      ASSERT_TRUE(report.not_run.isEmpty()) << report.not_run.toStdString();
      ExpectFailedAndUntouched(report, kind, path, previous, {kind.file_name});
      if (kind.status == FileStatus::Refused) {
        EXPECT_TRUE(report.message.endsWith("File too large")) << report.message.toStdString();
      }
    }
  }
}

// As root (CI runs so): a real file system with no space left, mounted where only the child sees
// it.
TEST_F(FailedWriteTest, AFullDiskLeavesThePreviousFileAndIsTold) {
  // This prefix lets the parent tell a refused mount, which skips the test, from any other
  // preparation failure, which fails it.
  const QString kMountRefused = QStringLiteral("mount refused: ");
  const QString mount_point = Path("tmpfs");
  ASSERT_TRUE(QDir().mkpath(mount_point));
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.what);
    const QString path = QDir(mount_point).filePath(kind.file_name);
    const Report report = Decode(RunInChild([&] {
      // 64 KiB leaves ample room for the 10001-byte previous file before the rest is filled up.
      if (const QString why = MountPrivateTmpfs(mount_point, qint64{64} * 1024); !why.isEmpty())
        return NotRun(kMountRefused + why);
      // The order is fixed: mount first, then write the previous file, then fill. Before the mount
      // the file would land on the ordinary disk, and after the filling there would be no room for
      // it.
      if (UsePreviousFile(path).isEmpty())
        return NotRun(QStringLiteral("no previous file on the tmpfs"));
      if (const QString why = FillToTheBrim(mount_point); !why.isEmpty()) return NotRun(why);
      return Encode(kind.save(records), path);
    }));
    if (report.not_run.startsWith(kMountRefused)) {
      GTEST_SKIP() << "a tmpfs needs root: " << report.not_run.toStdString();
    }
    ASSERT_TRUE(report.not_run.isEmpty()) << report.not_run.toStdString();
    // The parent has no copy of the previous file, so it builds the same bytes again; this needs
    // CraftedSetupFile to give equal content on each call. The expected names are in sorted order,
    // with "filler" first.
    ExpectFailedAndUntouched(report, kind, path, CraftedSetupFile(), {"filler", kind.file_name});
    if (kind.status == FileStatus::Refused) {
      EXPECT_TRUE(report.message.endsWith("No space left on device"))
          << report.message.toStdString();
    }
  }
}

// What a save does with a name that is not a plain file: it never creates a file through a link,
// nor writes through a link that another user made or to anything but a regular file.
TEST_F(SetupFilesTest, SavesCreateNothingThroughALinkAndReplaceOnlyRegularFiles) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.stp")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(Path("victim"), Path("dangling.stp")));
  WriteAll(Path("theirs-target"), "theirs");
  ASSERT_TRUE(QFile::link(Path("theirs-target"), Path("theirs.stp")));
  // lchown changes the link itself, not its target. The second check covers a run as user 65534,
  // where the link would still be the user's own.
  const bool other_owner =
      ::lchown(QFile::encodeName(Path("theirs.stp")).constData(), 65534, 65534) == 0 &&
      ::geteuid() != 65534;
  const struct {
    QString name;
    QString reason;
  } kCases[] = {
      {"dangling.stp", "it is a symbolic link to a file that does not exist"},
      {"pipe.stp", "it is a named pipe (FIFO), not a regular file"},
      {"theirs.stp", "it is a symbolic link that belongs to another user"},
  };
  for (const auto& c : kCases) {
    if (c.name == "theirs.stp" && !other_owner) continue;  // Only root can give a link away.
    SCOPED_TRACE(c.name.toStdString());
    UseSetupFile(c.name);
    records.global_vars.general_settings_file_path_name = Path(c.name);
    // The same name serves as setup file and as general settings file, so both save paths meet
    // each obstacle.
    for (const FileOutcome& refused : {SaveSetupFile(records), SaveGeneralSettings(records)}) {
      EXPECT_EQ(refused.status, FileStatus::Refused);
      EXPECT_TRUE(refused.message.contains(c.reason)) << refused.message.toStdString();
    }
  }
  // At start-up a missing file is created with the defaults: not through a link.
  UseSetupFile("dangling.stp");
  records.global_vars.general_settings_file_path_name = Path("dangling.stp");
  EXPECT_EQ(LoadSetupFile(records).status, FileStatus::Refused);
  EXPECT_EQ(LoadGeneralSettings(records).status, FileStatus::Refused);
  EXPECT_FALSE(QFileInfo::exists(Path("victim"))) << "nothing created through the link";
  EXPECT_TRUE(QFileInfo(Path("dangling.stp")).isSymLink());
  EXPECT_EQ(ReadAll(Path("theirs-target")), "theirs");
  // The System filter brings in the named pipe and the dangling link, which a listing of plain
  // files would leave out. "victim" must be missing from the list.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
            (QStringList{"dangling.stp", "pipe.stp", "theirs-target", "theirs.stp"}))
      << "no half-written file left behind";
}

// A link the user made to a setup file kept elsewhere keeps working: the file it leads to is
// replaced, and the link stays.
TEST_F(SetupFilesTest, ASaveThroughTheUsersOwnLinkReplacesTheFileItLeadsTo) {
  ASSERT_TRUE(QDir().mkpath(Path("elsewhere")));
  WriteAll(Path("elsewhere/shop.stp"), CraftedSetupFile());
  ASSERT_TRUE(QFile::link(Path("elsewhere/shop.stp"), Path("shop.stp")));
  UseSetupFile("shop.stp");
  ASSERT_TRUE(LoadSetupFile(records).Succeeded());
  records.setup_data.max_chars = 20;

  ASSERT_TRUE(SaveSetupFile(records).Succeeded());

  EXPECT_TRUE(QFileInfo(Path("shop.stp")).isSymLink());
  // Read by its real path, not through the link, to show that the bytes reached the target.
  // Together with the link check above, this rules out a save that swaps the link for a new file.
  EXPECT_EQ(ReadAll(Path("elsewhere/shop.stp")), BytesOf(records.setup_data));
  EXPECT_EQ(QDir(Path("elsewhere")).entryList(QDir::Files | QDir::Hidden), QStringList{"shop.stp"});
}

}  // namespace
