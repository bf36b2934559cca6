#include "cli/memory_image_file.h"

#include <QFile>
#include <QFileInfo>

#include "setup/file_replacement.h"

bool IsMemoryImageFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.size() == kReaderMemorySize;
}

bool ReadMemoryImageFile(const QString& path, T_reader_image& memory, QString* error) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read %1: %2")
                 .arg(path, QFileInfo(path).isDir() ? QStringLiteral("it is a folder")
                                                    : file.errorString());
    return false;
  }
  // One byte more than an image, so that a longer file is told as such.
  const QByteArray bytes = file.read(kReaderMemorySize + 1);
  if (file.error() != QFileDevice::NoError) {
    *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return false;
  }
  if (bytes.size() != kReaderMemorySize) {
    *error = QStringLiteral("%1 is not a reader memory image: those are exactly %2 bytes long")
                 .arg(path)
                 .arg(kReaderMemorySize);
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), memory.begin());
  return true;
}

bool WriteMemoryImageFile(const QString& path, const T_reader_image& memory, QString* error) {
  const FileOutcome written = ReplaceFileContents(path, memory.data(), kReaderMemorySize);
  if (written.Succeeded()) return true;
  *error = written.message;
  return false;
}
