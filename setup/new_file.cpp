#include "setup/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "setup/file_name.h"
#include "setup/file_refusal.h"
#include "setup/write_all.h"

namespace {

constexpr int kNameAttempts = 100;

NewFileOutcome Refused(FileStep step, const QString& path) {
  const QString reason = SystemReason();
  return {NewFileStatus::Refused, Refusal(step, path, reason).message, reason};
}

// Gives the staged file its name unless that name is taken. File systems without the no-replace
// rename get a hard link, which never replaces either.
bool NameWithoutReplacing(const QByteArray& staged, const QByteArray& name) {
  if (::renameat2(AT_FDCWD, staged.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  if (::link(staged.constData(), name.constData()) != 0) return false;
  (void)::unlink(staged.constData());  // the named file holds the bytes; a leftover is harmless
  return true;
}

}  // namespace

NewFileOutcome WriteNewFile(const QString& path, const QByteArray& bytes) {
  const QByteArray name = FileNameBytes(path);
  QByteArray staged;
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    staged = StagedFileName(name);
    fd = ::open(staged.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Refused(FileStep::Create, path);
  const bool written = WriteAll(fd, bytes.constData(), bytes.size());
  const int write_error = errno;
  const bool synced = written && ::fsync(fd) == 0;
  const int sync_error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !synced || !closed) {
    errno = !written ? write_error : !synced ? sync_error : errno;
    NewFileOutcome refused = Refused(FileStep::Write, path);
    (void)::unlink(staged.constData());  // already failed; the staged bytes are of no use
    return refused;
  }
  if (NameWithoutReplacing(staged, name)) return {};
  const bool exists = errno == EEXIST;
  NewFileOutcome refused = Refused(FileStep::Create, path);
  (void)::unlink(staged.constData());
  if (exists) refused.status = NewFileStatus::Exists;
  return refused;
}
