#include "cli/memory_image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "setup/file_name.h"
#include "setup/file_replacement.h"

bool IsMemoryImageFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.size() == kReaderMemorySize;
}

bool ReadMemoryImageFile(const QString& path, T_reader_image& memory, QString* error) {
  // Opened by the system itself, so that the reason told is the system's (Qt's file says
  // "Unknown error" for a file it never opened).
  const int fd = ::open(FileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat status {};
  QString why;
  if (fd < 0 || ::fstat(fd, &status) != 0)
    why = QString::fromLocal8Bit(std::strerror(errno));
  else if (S_ISDIR(status.st_mode))
    why = QStringLiteral("it is a folder");
  else if (!S_ISREG(status.st_mode))
    why = QStringLiteral("it is not a regular file");
  QFile file;
  if (why.isEmpty() && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    why = file.errorString();
  if (!why.isEmpty()) {
    if (fd >= 0 && !file.isOpen()) (void)::close(fd);  // only read from
    *error = QStringLiteral("cannot read %1: %2").arg(path, why);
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
