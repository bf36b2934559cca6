#include "setup/line_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <memory>

#include "setup/file_name.h"
#include "setup/file_refusal.h"
#include "setup/write_all.h"

namespace {

constexpr int kOpenAttempts = 10;

// The file a link of the user's own leads to; empty with *why when the link is not followed.
QByteArray FollowedLink(const QByteArray& name, const struct stat& link, QString* why) {
  if (link.st_uid != ::geteuid()) {
    *why = QCoreApplication::translate("Messages",
                                       "it is a symbolic link that belongs to another user");
    return {};
  }
  char* const path = ::realpath(name.constData(), nullptr);
  if (path != nullptr) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(path, &std::free);
    return resolved.get();
  }
  *why = errno == ENOENT ? QCoreApplication::translate(
                               "Messages",
                               "it is a symbolic link to a file that does not exist, and no file "
                               "is created through a link")
                         : SystemReason();
  return {};
}

// A descriptor for appending to the named file, created when there is none; -1 with *why.
int OpenForAppending(const QByteArray& name, QString* why) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    struct stat status {};
    QByteArray target = name;
    int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (::lstat(name.constData(), &status) != 0) {
      if (errno != ENOENT) break;
      flags |= O_CREAT | O_EXCL;
    } else if (S_ISLNK(status.st_mode)) {
      target = FollowedLink(name, status, why);
      if (target.isEmpty()) return -1;
    }
    const int fd = ::open(target.constData(), flags, 0666);
    if (fd >= 0) return fd;
    // Made or replaced by another program in between: looked at again.
    if (errno != EEXIST && errno != ELOOP) break;
  }
  *why = SystemReason();
  return -1;
}

// Whether the file's last byte is a line break (or the file is empty); false with errno when it
// cannot be read, which a write-only descriptor cannot: the byte is read through a second one.
bool EndsWithLineBreak(int fd, off_t size) {
  if (size == 0) return true;
  const int reader = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(),
                            O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (reader < 0) return true;  // unreadable (write-only permission): nothing to mend
  char last = '\n';
  const bool read = ::pread(reader, &last, 1, size - 1) == 1;
  (void)::close(reader);  // only read
  return !read || last == '\n';
}

}  // namespace

int OpenLineLog(const QString& path, QString* why) {
  const int log = OpenForAppending(FileNameBytes(path), why);
  if (log < 0) return -1;
  struct stat status {};
  if (::fstat(log, &status) != 0)
    *why = SystemReason();
  else if (!S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode))
    *why = NotRegularFileReason(status.st_mode);
  // Opened without waiting (a FIFO's open would block); appending to a file never waits.
  if (why->isEmpty() && ::fcntl(log, F_SETFL, O_WRONLY | O_APPEND) == 0) return log;
  if (why->isEmpty()) *why = SystemReason();
  (void)::close(log);  // refused before anything was written
  return -1;
}

QString AppendLogLine(int log, const QByteArray& line) {
  // One writer at a time, so that the end checked is the end written to.
  while (::flock(log, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat status {};
  QString why;
  if (::fstat(log, &status) != 0) {
    why = SystemReason();
  } else {
    const QByteArray record =
        (EndsWithLineBreak(log, status.st_size) ? QByteArray() : QByteArrayLiteral("\n")) + line +
        '\n';
    if (!WriteAll(log, record.constData(), record.size())) {
      why = SystemReason();
      // What did land is cut off again: the file ends where it did before.
      if (::ftruncate(log, status.st_size) != 0)
        why = QCoreApplication::translate("Messages",
                                          "%1 (and the part written could not be removed)")
                  .arg(why);
    }
  }
  (void)::flock(log, LOCK_UN);  // closing the descriptor unlocks it too
  return why;
}
