#include "cli/cli_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QByteArray Lines(const QString& text) {
  QString lines = text;
  lines.replace(u'\r', u'\n');
  if (!lines.endsWith(u'\n')) lines += u'\n';
  return lines.toLocal8Bit();
}

// The reason of the call that just failed; a stream may fail without telling why.
QString LastSystemReason() {
  return QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO));
}

// The system's reason when the bytes could not all be written; empty when they were.
QString Write(std::FILE* stream, const QByteArray& bytes) {
  const auto size = static_cast<size_t>(bytes.size());
  errno = 0;
  if (std::fwrite(bytes.constData(), 1, size, stream) != size || std::fflush(stream) != 0)
    return LastSystemReason();
  return {};
}

}  // namespace

void CliOutput::Out(const QString& text) { WriteOut(Lines(text)); }

void CliOutput::Err(const QString& text) { WriteErr(Lines(text)); }

void CliOutput::OutFailed(const QString& reason) {
  if (out_error_.isEmpty()) out_error_ = reason;
}

bool StandardOutput::ErrIsTerminal() const { return ::isatty(STDERR_FILENO) == 1; }

void StandardOutput::WriteOut(const QByteArray& bytes) {
  if (const QString error = Write(stdout, bytes); !error.isEmpty()) OutFailed(error);
}

// A failure on standard error cannot be told anywhere.
void StandardOutput::WriteErr(const QByteArray& bytes) { Write(stderr, bytes); }

void StandardOutput::CloseOut() {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) OutFailed(LastSystemReason());
  errno = 0;
  if (std::fclose(stdout) != 0) OutFailed(LastSystemReason());
}
