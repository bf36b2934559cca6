#pragma once

#include <sys/resource.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Ways to make writes fail as on a full disk, for tests of what a failed save leaves behind.

// Runs `work` in a forked child and returns the bytes it returned; nothing when the child did not
// get that far (it crashed or was killed).
std::optional<QByteArray> RunInChild(const std::function<QByteArray()>& work);

// In this process from now on: no file grows past `bytes` (RLIMIT_FSIZE), and a write that would
// fails with EFBIG instead of killing the process (SIGXFSZ ignored). For a child of RunInChild.
bool LimitFileSize(rlim_t bytes);

// Lowers the file-size limit of this process while it lives, then puts it back. For code that a
// child cannot run (the windows); nothing else may write files meanwhile.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
  bool Holds() const { return holds_; }

 private:
  rlimit previous_{};
  void (*previous_handler_)(int) = nullptr;
  bool holds_ = false;
};

// Mounts a tmpfs of `bytes` on `folder` in a mount namespace of this process's own, which nobody
// else sees and which ends with the process. For a child of RunInChild (a process with threads
// cannot leave its mount namespace). Empty when mounted, else why not (it needs root).
QString MountPrivateTmpfs(const QString& folder, qint64 bytes);

// Writes a filler file into `folder` until its file system has not one byte left. Empty when
// done, else what went wrong.
QString FillToTheBrim(const QString& folder);
