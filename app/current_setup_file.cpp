#include "app/current_setup_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include "setup/program_state.h"
#include "setup/setup_files.h"

namespace {

// The first `size` bytes of a regular file, or fewer when it is shorter or cannot be read. The
// open does not block, so a named pipe in the file's place is never waited on.
QByteArray LeadingBytes(const QString& path, qsizetype size) {
  QByteArray bytes(size, '\0');
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat status {};
  qsizetype read = 0;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    while (read < size) {
      const ssize_t got = ::read(fd, bytes.data() + read, size_t(size - read));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      read += got;
    }
  }
  ::close(fd);
  bytes.truncate(read);
  return bytes;
}

}  // namespace

QString CurrentSetupFilePath() {
  const QString name = CurrentSetupFileName();
  const QString& folder = State().setup_folder;
  if (folder.isEmpty() || QFileInfo(name).fileName() != name) return name;
  return QDir(folder).filePath(name);
}

bool CurrentSetupFileHolds(const T_setup_data& record) {
  const QByteArray file = LeadingBytes(CurrentSetupFilePath(), sizeof record);
  return file.size() == qsizetype{sizeof record} &&
         std::memcmp(file.constData(), &record, sizeof record) == 0;
}
