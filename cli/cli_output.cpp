#include "cli/cli_output.h"

#include <unistd.h>

#include <cstdio>

namespace {

QByteArray Lines(const QString& text) {
  QString lines = text;
  lines.replace(u'\r', u'\n');
  if (!lines.endsWith(u'\n')) lines += u'\n';
  return lines.toLocal8Bit();
}

void Write(std::FILE* stream, const QByteArray& bytes) {
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
}

}  // namespace

void CliOutput::Out(const QString& text) { WriteOut(Lines(text)); }

void CliOutput::Err(const QString& text) { WriteErr(Lines(text)); }

bool StandardOutput::ErrIsTerminal() const { return ::isatty(STDERR_FILENO) == 1; }

void StandardOutput::WriteOut(const QByteArray& bytes) { Write(stdout, bytes); }

void StandardOutput::WriteErr(const QByteArray& bytes) { Write(stderr, bytes); }
