#include "cli/argument_text.h"

#include <fcntl.h>

#include <QFile>

QString ArgumentText(const char* argument) {
  const QByteArray raw(argument);
  const QString text = QFile::decodeName(raw);
  if (QFile::encodeName(text) == raw) return text;
  const int descriptor = ::open(argument, O_PATH | O_CLOEXEC);
  if (descriptor < 0) return text;
  // The descriptor stays open for the run: the link names the file only while it is.
  return QStringLiteral("/proc/self/fd/%1").arg(descriptor);
}
