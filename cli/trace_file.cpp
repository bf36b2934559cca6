/*
 * Collects trace lines in memory and writes them out when the run ends. Open checks the target,
 * WriteLine appends, and End writes the whole trace either straight to a character device or
 * through the file replacement module. Lines given before a successful Open are dropped.
 */
#include "cli/trace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "setup/file_name.h"
#include "setup/file_replacement.h"
#include "setup/write_all.h"

namespace {

QString CannotWrite(const QString& path, const QString& why) {
  return QStringLiteral("cannot write the trace file %1: %2").arg(path, why);
}

// Reads errno, so it must be called right after the failing call, before another one can change
// it.
QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool IsCharacterDevice(const QString& path) {
  struct stat status {};
  // stat follows links, so a link to a device counts as one; a path that does not exist gives
  // false and is treated as a file to be created.
  return ::stat(FileNameBytes(path).constData(), &status) == 0 && S_ISCHR(status.st_mode);
}

// A terminal or /dev/null: written in place, nothing created.
QString WriteToDevice(const QString& path, const QByteArray& bytes) {
  // O_NOCTTY keeps a terminal opened here from becoming the process's controlling terminal.
  const int fd = ::open(FileNameBytes(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return SystemReason();
  const bool written = WriteAll(fd, bytes.constData(), bytes.size());
  // The reason is taken before close, which may set errno itself. An error from close is reported
  // just when the write went well, so the first failure is the one told.
  QString why = written ? QString() : SystemReason();
  if (::close(fd) != 0 && written) return SystemReason();
  return why;
}

}  // namespace

bool TraceFile::Open(const QString& path, QString* error) {
  path_ = path;
  lines_.clear();
  if (!IsCharacterDevice(path)) {
    // The file module's message names the file and says why.
    if (const FileOutcome checked = CheckReplaceable(path); !checked.Succeeded()) {
      *error = checked.message;
      return false;
    }
  }
  open_ = true;
  return true;
}

void TraceFile::WriteLine(const QByteArray& line) {
  if (open_) lines_ += line + '\n';
}

QString TraceFile::End() {
  if (!open_) return {};
  // Cleared before writing, so a second End() does nothing and returns empty, even when the first
  // one failed.
  open_ = false;
  // Asked again and not remembered from Open, as the path may name something else by now.
  if (IsCharacterDevice(path_)) {
    const QString why = WriteToDevice(path_, lines_);
    return why.isEmpty() ? QString() : CannotWrite(path_, why);
  }
  const FileOutcome written = ReplaceFileContents(path_, lines_.constData(), lines_.size());
  if (written.Succeeded()) return {};
  // For a short write just the detail is used, put into the trace's own wording; the other
  // failures bring a complete message.
  return written.status == FileStatus::ShortWrite ? CannotWrite(path_, written.detail)
                                                  : written.message;
}
