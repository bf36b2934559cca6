#include "cli/trace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace {

QString CannotWrite(const QString& path) {
  return QStringLiteral("cannot write the trace file %1: %2")
      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

}  // namespace

TraceFile::~TraceFile() {
  // Only a run that never ended its trace gets here: End tells of a failed close.
  if (descriptor_ >= 0) (void)::close(descriptor_);
}

bool TraceFile::Open(const QString& path, QString* error) {
  path_ = path;
  descriptor_ =
      ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor_ >= 0) return true;
  *error = CannotWrite(path);
  return false;
}

void TraceFile::WriteLine(const QByteArray& line) {
  if (descriptor_ < 0 || !error_.isEmpty()) return;
  const QByteArray bytes = line + '\n';
  for (qsizetype written = 0; written < bytes.size();) {
    const ssize_t count = ::write(descriptor_, bytes.constData() + written,
                                  static_cast<size_t>(bytes.size() - written));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (count == 0) errno = EIO;
      Failed();
      return;
    }
    written += count;
  }
}

QString TraceFile::End() {
  if (descriptor_ < 0) return error_;
  // A device (a terminal, /dev/null) cannot be synced and needs no sync.
  if (::fsync(descriptor_) != 0 && errno != EINVAL) Failed();
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0) Failed();
  return error_;
}

void TraceFile::Failed() {
  if (error_.isEmpty()) error_ = CannotWrite(path_);
}
