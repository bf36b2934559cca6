/*
 * Builds the outcome of a refused file step: a sentence chosen by the step, translated, then
 * filled with path and reason.
 */
#include "setup/file_refusal.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <cstring>

#include "core/message_text.h"

namespace {

// Only marks the texts for translation; Refusal looks them up, so the "Messages" context must be
// the same in both.
const char* RefusalShape(FileStep step) {
  switch (step) {
    case FileStep::Open:
      return QT_TRANSLATE_NOOP("Messages", "Cannot open \"%1\": %2");
    case FileStep::Read:
      return QT_TRANSLATE_NOOP("Messages", "Cannot read \"%1\": %2");
    case FileStep::Create:
      return QT_TRANSLATE_NOOP("Messages", "Cannot create \"%1\": %2");
    case FileStep::Write:
      break;
  }
  return QT_TRANSLATE_NOOP("Messages", "Cannot write \"%1\": %2");
}

QString KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return QCoreApplication::translate("Messages", "a folder");
  if (S_ISFIFO(mode)) return QCoreApplication::translate("Messages", "a named pipe (FIFO)");
  if (S_ISSOCK(mode)) return QCoreApplication::translate("Messages", "a socket");
  // Whatever is left counts as a device, even a regular file, so callers must test S_ISREG first.
  return QCoreApplication::translate("Messages", "a device");
}

}  // namespace

FileOutcome Refusal(FileStep step, const QString& path, const QString& why) {
  // Both arguments go in at once, so a "%2" inside the path stays as it is.
  return {FileStatus::Refused, QCoreApplication::translate("Messages", RefusalShape(step))
                                   .arg(IsolatedText(QDir::toNativeSeparators(path)), why)};
}

// Must run before another call can change errno.
QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString NotRegularFileReason(mode_t mode) {
  return QCoreApplication::translate("Messages", "it is %1, not a regular file").arg(KindOf(mode));
}
