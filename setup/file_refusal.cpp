#include "setup/file_refusal.h"

#include <sys/stat.h>

#include <QDir>
#include <cerrno>
#include <cstring>

FileOutcome Refusal(const QString& action, const QString& path, const QString& why) {
  return {FileStatus::Refused,
          QStringLiteral("%1 \"%2\": %3").arg(action, QDir::toNativeSeparators(path), why)};
}

QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("a folder");
  if (S_ISFIFO(mode)) return QStringLiteral("a named pipe (FIFO)");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  return QStringLiteral("a device");
}
