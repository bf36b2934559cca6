/*
 * Checks that a reader's memory is saved to disk complete and under a predictable name, without
 * harming what is already there. The fixture gives each of its tests a fresh temporary folder,
 * which is read back afterwards to compare names and bytes. A crafted memory and one fixed time
 * turn the expected results into constants. The failure tests first put an obstacle in place, such
 * as a taken name or a size limit, and then look for leftovers.
 */
#include "protocol/reader_memory_backup.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "setup/new_file.h"
#include "tests/support/files.h"
#include "tests/support/qt_printers.h"
#include "tests/support/write_limits.h"

namespace {

const QDateTime kTime(QDate(2026, 12, 14), QTime(23, 45, 1), Qt::UTC);

// The values step by 5 modulo 256, so no two bytes are equal and a shifted byte shows. Byte 51 is
// 51 * 5 + 1 = 256, stored as 0, which would cut short a write that took the memory for a C
// string.
T_reader_image Crafted() {
  T_reader_image memory;
  for (int i = 0; i < kReaderMemorySize; ++i) memory[i] = static_cast<uint8_t>(i * 5 + 1);
  return memory;
}

QByteArray Bytes(const T_reader_image& memory) {
  return {reinterpret_cast<const char*>(memory.data()), kReaderMemorySize};
}

QStringList Entries(const QString& folder) {
  // Hidden and System bring in dot files and links without a target, so such a leftover can't
  // escape the comparison.
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class ReaderMemoryBackupTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QTemporaryDir dir;
};

TEST_F(ReaderMemoryBackupTest, TheMemoryGoesWholeIntoAFileNamedAfterTheReaderAndTheUtcTime) {
  const QString folder = dir.filePath(QStringLiteral("data/backups"));
  // With the offset of one hour the clock reads 00:45:01 on 15 December, so the expected name
  // proves the conversion back to UTC. The space and the slash of the serial become underscores.
  const KeptBackup kept = WriteReaderMemoryBackup(folder, QStringLiteral("SN 42/a"), Crafted(),
                                                  kTime.toOffsetFromUtc(3600));
  ASSERT_TRUE(kept.outcome.Succeeded()) << kept.outcome.message.toStdString();
  EXPECT_EQ(kept.backup.path, folder + QStringLiteral("/SN_42_a-20261214T234501Z.bin"));
  EXPECT_EQ(ReadAll(kept.backup.path), Bytes(Crafted()));
  EXPECT_EQ(kept.backup.sha256,
            QString::fromLatin1(
                QCryptographicHash::hash(Bytes(Crafted()), QCryptographicHash::Sha256).toHex()));
  EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("SN_42_a-20261214T234501Z.bin")});
}

TEST_F(ReaderMemoryBackupTest, ATakenNameIsNeverOverwritten) {
  const QString folder = dir.path();
  WriteAll(dir.filePath(QStringLiteral("hidraw3-20261214T234501Z.bin")), "older");
  WriteAll(dir.filePath(QStringLiteral("hidraw3-20261214T234501Z-2.bin")), "old");

  // The plain name and the one ending in -2 are taken, so the next free number is 3.
  const KeptBackup kept = WriteReaderMemoryBackup(
      folder, ReaderBackupName(QStringLiteral("/dev/hidraw3")), Crafted(), kTime);

  ASSERT_TRUE(kept.outcome.Succeeded());
  EXPECT_EQ(kept.backup.path, dir.filePath(QStringLiteral("hidraw3-20261214T234501Z-3.bin")));
  EXPECT_EQ(ReadAll(kept.backup.path), Bytes(Crafted()));
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("hidraw3-20261214T234501Z.bin"))), "older");
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("hidraw3-20261214T234501Z-2.bin"))), "old");
}

TEST_F(ReaderMemoryBackupTest, ALinkAtTheNameIsNotFollowed) {
  const QString name = dir.filePath(QStringLiteral("x.bin"));
  const QString target = dir.filePath(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QFile::link(target, name));

  const NewFileOutcome outcome = WriteNewFile(name, "bytes");

  EXPECT_EQ(outcome.status, NewFileStatus::Exists);
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("x.bin")});
}

TEST_F(ReaderMemoryBackupTest, AFullDiskLeavesNoFileAndSaysWhy) {
  const QString folder = dir.path();
  const std::optional<QByteArray> result = RunInChild([&folder] {
    // 40 bytes are fewer than the memory holds, so the write fails partway and a partial file has
    // to be removed.
    if (!LimitFileSize(40)) return QByteArray("no limit");
    const KeptBackup kept =
        WriteReaderMemoryBackup(folder, QStringLiteral("emulated:1"), Crafted(), kTime);
    if (kept.outcome.Succeeded()) return QByteArray("written");
    return kept.outcome.message.toUtf8();
  });
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->contains("File too large")) << result->toStdString();
  EXPECT_TRUE(result->contains("emulated_1-20261214T234501Z.bin")) << result->toStdString();
  EXPECT_EQ(Entries(folder), QStringList{});
}

TEST_F(ReaderMemoryBackupTest, AFolderThatCannotBeMadeIsTold) {
  // A regular file stands where the parent folder is needed, so no folder can be made below it.
  WriteAll(dir.filePath(QStringLiteral("file")), "x");
  const KeptBackup kept = WriteReaderMemoryBackup(dir.filePath(QStringLiteral("file/backups")),
                                                  QStringLiteral("r"), Crafted(), kTime);
  EXPECT_EQ(kept.outcome.status, BackupStatus::NotWritten);
  EXPECT_TRUE(kept.outcome.message.contains(QStringLiteral("file/backups")));
  EXPECT_TRUE(kept.backup.path.isEmpty());
}

TEST(ReaderBackupNameTest, ADeviceWithoutASerialIsNamedByItsNode) {
  EXPECT_EQ(ReaderBackupName(QStringLiteral("/dev/hidraw987")), QStringLiteral("hidraw987"));
  EXPECT_EQ(ReaderBackupName(QStringLiteral("emulated:2")), QStringLiteral("emulated:2"));
}

}  // namespace
