#include "setup/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

#include "setup/file_name.h"
#include "setup/file_refusal.h"
#include "setup/write_all.h"

namespace {

// The file a save replaces: the named one, or the one a followed link leads to; and the permission
// bits of the file that is there, if any.
struct Target {
  QByteArray path;
  std::optional<mode_t> mode;
};

FileOutcome FindTarget(const QString& path, Target& target) {
  const QByteArray name = FileNameBytes(path);
  struct stat status {};
  if (::lstat(name.constData(), &status) != 0) {
    if (errno != ENOENT) return Refusal(FileStep::Create, path, SystemReason());
    target = {name, std::nullopt};
    return {};
  }
  target.path = name;
  if (S_ISLNK(status.st_mode)) {
    // Another user's link may have been planted to make this program write where they cannot.
    if (status.st_uid != ::geteuid()) {
      return Refusal(FileStep::Write, path,
                     QCoreApplication::translate(
                         "Messages", "it is a symbolic link that belongs to another user"));
    }
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(name.constData(), nullptr), &std::free);
    if (resolved == nullptr && errno == ENOENT) {
      return Refusal(FileStep::Create, path,
                     QCoreApplication::translate("Messages",
                                                 "it is a symbolic link to a file that does not "
                                                 "exist, and no file is created through a link"));
    }
    if (resolved == nullptr || ::stat(resolved.get(), &status) != 0)
      return Refusal(FileStep::Write, path, SystemReason());
    target.path = resolved.get();
  }
  if (!S_ISREG(status.st_mode)) {
    return Refusal(FileStep::Write, path, NotRegularFileReason(status.st_mode));
  }
  if (::faccessat(AT_FDCWD, target.path.constData(), W_OK, AT_EACCESS) != 0)
    return Refusal(FileStep::Write, path, SystemReason());
  target.mode = status.st_mode & 07777;
  return {};
}

// The folder part of a path, as bytes: names need not be UTF-8.
QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// A new file beside the target, removed again unless it has taken the target's place.
class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile() {
    if (fd_ >= 0) (void)::close(fd_);  // a staged file left unused is removed just below
    if (!path_.isEmpty()) ::unlink(path_.constData());
  }

  // A new name in the target's folder, never an existing file nor a link (O_EXCL): the
  // permission bits of the file it replaces, or those the umask leaves for a new file.
  bool Create(const Target& target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const QByteArray candidate = StagedFileName(target.path);
      fd_ = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   target.mode ? S_IRUSR | S_IWUSR : 0666);
      if (fd_ >= 0) {
        path_ = candidate;
        return !target.mode || ::fchmod(fd_, *target.mode) == 0;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  // False when not every byte could be written.
  bool Write(const char* data, qint64 size) const { return WriteAll(fd_, data, size); }

  // Synced before the rename, so that after a crash the name holds either file, never an empty
  // one. A delayed write error (NFS, a full disk) shows at the sync or the close.
  bool SyncAndClose() {
    const bool synced = ::fsync(fd_) == 0;
    const int sync_error = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced) errno = sync_error;
    return synced && closed;
  }

  bool TakePlaceOf(const Target& target) {
    if (::rename(path_.constData(), target.path.constData()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  int fd_ = -1;
  QByteArray path_;
};

// Makes the rename itself durable. The new file is already in place whatever this gives, so a
// failure here is not a failed save.
void SyncFolderOf(const Target& target) {
  const int folder = ::open(FolderOf(target.path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  // Best effort: the file itself is synced, and a folder that cannot be synced loses nothing more.
  (void)::fsync(folder);
  (void)::close(folder);
}

}  // namespace

FileOutcome CheckReplaceable(const QString& path) {
  Target target;
  return FindTarget(path, target);
}

FileOutcome ReplaceFileContents(const QString& path, const void* data, qint64 size) {
  Target target;
  if (FileOutcome found = FindTarget(path, target); !found.Succeeded()) return found;
  StagedFile staged;
  if (!staged.Create(target)) return Refusal(FileStep::Create, path, SystemReason());
  if (!staged.Write(static_cast<const char*>(data), size)) {
    const QString reason = SystemReason();
    return {FileStatus::ShortWrite, Refusal(FileStep::Write, path, reason).message, reason};
  }
  if (!staged.SyncAndClose() || !staged.TakePlaceOf(target))
    return Refusal(FileStep::Write, path, SystemReason());
  SyncFolderOf(target);
  return {};
}
