/*
 * Makes file writes fail on demand, through a size limit or a full tmpfs, and runs work in a
 * forked child that returns its bytes through a pipe. LimitFileSize and MountPrivateTmpfs change
 * the calling process with nothing here to undo it, which suits work done inside RunInChild.
 * ScopedFileSizeLimit instead restores the earlier limit when it goes out of scope.
 */
#include "tests/support/write_limits.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>

// No value means that the pipe, the fork or the child failed; an empty array is a valid result.
std::optional<QByteArray> RunInChild(const std::function<QByteArray()>& work) {
  int ends[2];
  if (::pipe(ends) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    (void)::close(ends[0]);  // the reading end, unused in the child
    const QByteArray result = work();
    qsizetype sent = 0;
    while (sent < result.size()) {
      const ssize_t wrote =
          ::write(ends[1], result.constData() + sent, size_t(result.size() - sent));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) ::_exit(2);
      sent += wrote;
    }
    ::_exit(0);
  }
  (void)::close(ends[1]);  // the child's end
  QByteArray result;
  char buffer[4096];
  // Drained before waitpid, since a child with more to send than the pipe holds would block and
  // never exit. The end of data shows only once both processes have closed the writing end.
  for (;;) {
    const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.append(buffer, got);
  }
  (void)::close(ends[0]);  // read to its end
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal counts as failed too, and the bytes it sent are dropped.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return result;
}

// With SIGXFSZ ignored, a write beyond the limit fails with EFBIG instead of ending the process.
bool LimitFileSize(rlim_t bytes) {
  // Setting a valid signal's disposition cannot fail.
  (void)std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes) {
  if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0) return;
  previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  // The hard limit stays as it was, so the destructor may raise the soft one again without
  // privileges.
  const rlimit lower{bytes, previous_.rlim_max};
  holds_ = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
  if (!holds_) (void)std::signal(SIGXFSZ, previous_handler_);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  // The limit is lifted before the handler returns, so no write can meet the old handler under the
  // lowered limit.
  if (holds_) ::setrlimit(RLIMIT_FSIZE, &previous_);
  if (holds_) (void)std::signal(SIGXFSZ, previous_handler_);
}

QString MountPrivateTmpfs(const QString& folder, qint64 bytes) {
  if (::unshare(CLONE_NEWNS) != 0)
    return QStringLiteral("no mount namespace of its own: %1").arg(std::strerror(errno));
  // The new namespace inherits shared propagation, so without this step the tmpfs could also
  // appear outside it.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return QStringLiteral("mounts cannot be made private: %1").arg(std::strerror(errno));
  const QByteArray options = "size=" + QByteArray::number(bytes);
  if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
    return QStringLiteral("no tmpfs mounted: %1").arg(std::strerror(errno));
  return {};
}

// Returns an empty string on success. O_EXCL makes a second call fail while the filler file is
// still there.
QString FillToTheBrim(const QString& folder) {
  const int filler = ::open(QFile::encodeName(QDir(folder).filePath("filler")).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (filler < 0) return QStringLiteral("no filler file: %1").arg(std::strerror(errno));
  // Large writes first, then single bytes for the last partly used block.
  const char block[4096] = {};
  for (const size_t size : {sizeof block, size_t{1}}) {
    for (;;) {
      // A short write counts as progress too; just ENOSPC moves on to the next size.
      if (::write(filler, block, size) >= 0) continue;
      if (errno == EINTR) continue;
      if (errno == ENOSPC) break;
      const QString why = QString::fromLocal8Bit(std::strerror(errno));
      (void)::close(filler);  // the fill failed already
      return QStringLiteral("filling failed: %1").arg(why);
    }
  }
  return ::close(filler) == 0 ? QString() : QStringLiteral("filler not closed");
}
