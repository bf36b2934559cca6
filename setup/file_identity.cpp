/*
 * Records a regular file's size, modification time and SHA-256 through one open descriptor, and
 * compares such a record with the file's present state. Anything that cannot be opened, is not a
 * regular file or fails while being read counts as not existing.
 */
#include "setup/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <array>
#include <cerrno>

#include "setup/file_name.h"

namespace {

constexpr qint64 kNanosecondsPerSecond = 1000000000;
constexpr size_t kChunk = 65536;

// The SHA-256 of what the descriptor reads; empty when a read fails.
QByteArray Sha256Of(int fd) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  std::array<char, kChunk> buffer{};
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return {};
    if (count == 0) return hash.result();
    hash.addData(QByteArrayView(buffer.data(), count));
  }
}

}  // namespace

FileIdentity IdentityOf(const QString& path) {
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the fstat check then turns
  // such a file away.
  const int fd = ::open(FileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  FileIdentity identity;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    identity.size = status.st_size;
    identity.modified_ns = status.st_mtim.tv_sec * kNanosecondsPerSecond + status.st_mtim.tv_nsec;
    identity.sha256 = Sha256Of(fd);
    // A SHA-256 result has 32 bytes even for an empty file, so an empty array can only mean a
    // failed read.
    identity.exists = !identity.sha256.isEmpty();
  }
  (void)::close(fd);  // only read
  return identity;
}

bool ChangedSince(const FileIdentity& known, const QString& path) {
  const FileIdentity now = IdentityOf(path);
  if (!now.exists) return false;
  if (!known.exists) return true;
  if (now.size != known.size || now.modified_ns != known.modified_ns) return true;
  // Catches a rewrite that kept both the size and the modification time.
  return now.sha256 != known.sha256;
}

bool SameFile(const QString& first, const QString& second) {
  struct stat one {};
  struct stat other {};
  return ::stat(FileNameBytes(first).constData(), &one) == 0 &&
         ::stat(FileNameBytes(second).constData(), &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}
