/*
 * Keeps a reader's memory as a raw binary file, together with a checksum of the same bytes. A
 * write makes the folder, forms a name from the reader and the UTC time, and tries numbered
 * variants until one is free. The reader's name is reduced to plain characters before it becomes
 * part of a path. On failure the backup's path stays empty and the outcome carries the message.
 */
#include "protocol/reader_memory_backup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "setup/file_refusal.h"
#include "setup/folders.h"
#include "setup/new_file.h"

namespace {

constexpr int kNameAttempts = 1000;

QByteArray MemoryBytes(const T_reader_image& memory) {
  // The explicit size matters: the memory may hold zero bytes, which would end a C string early.
  return {reinterpret_cast<const char*>(memory.data()), kReaderMemorySize};
}

QString SafeFileName(const QString& name) {
  // Slashes and colons become "_" too, so the name cannot lead to another folder: "emulated:1"
  // gives "emulated_1".
  static const QRegularExpression kUnsafe(QStringLiteral("[^A-Za-z0-9._-]"));
  QString safe = name;
  safe.replace(kUnsafe, QStringLiteral("_"));
  // A name of dots alone would name a folder.
  if (safe.isEmpty() || safe.count(u'.') == safe.size()) safe.prepend(QStringLiteral("reader"));
  return safe;
}

// The kernel's HID_UNIQ of a hidraw node; empty when it has none.
QString HidrawSerial(const QString& device_path) {
  if (!device_path.startsWith(QStringLiteral("/dev/"))) return {};
  // /dev/hidraw3 leads to /sys/class/hidraw/hidraw3/device/uevent.
  QFile uevent(
      QStringLiteral("/sys/class/hidraw/%1/device/uevent").arg(QFileInfo(device_path).fileName()));
  if (!uevent.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : uevent.readAll().split('\n'))
    if (line.startsWith("HID_UNIQ=")) return QString::fromUtf8(line.mid(9)).trimmed();
  return {};
}

}  // namespace

QString ReaderMemorySha256(const T_reader_image& memory) {
  return QString::fromLatin1(
      QCryptographicHash::hash(MemoryBytes(memory), QCryptographicHash::Sha256).toHex());
}

QString ReaderBackupName(const QString& device_path) {
  // The serial comes first because the number in hidrawN can change when the reader is plugged in
  // again.
  QString serial = HidrawSerial(device_path);
  if (!serial.isEmpty()) return serial;
  return device_path.startsWith(u'/') ? QFileInfo(device_path).fileName() : device_path;
}

KeptBackup WriteReaderMemoryBackup(const QString& folder, const QString& reader_name,
                                   const T_reader_image& memory, const QDateTime& time) {
  KeptBackup kept;
  if (!MakeFolderPath(folder)) {
    kept.outcome = {BackupStatus::NotWritten,
                    Refusal(FileStep::Create, folder, SystemReason()).message};
    return kept;
  }
  const QString stem =
      QDir(folder).filePath(SafeFileName(reader_name) + u'-' +
                            time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    const QString path =
        stem + (attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt)) + ".bin";
    const NewFileOutcome written = WriteNewFile(path, MemoryBytes(memory));
    // Only a taken name moves on to the next number; another failure, such as a full disk, ends
    // the attempts at once.
    if (written.status == NewFileStatus::Exists) continue;
    if (!written.Succeeded()) {
      kept.outcome = {BackupStatus::NotWritten, written.message, written.detail};
      return kept;
    }
    kept.backup = {path, ReaderMemorySha256(memory)};
    return kept;
  }
  // Reached only when the plain name and "-2" to "-1000" all exist.
  kept.outcome = {
      BackupStatus::NotWritten,
      QCoreApplication::translate("Messages", "Every name for a backup in \"%1\" is taken.")
          .arg(QDir::toNativeSeparators(folder))};
  return kept;
}
