/*
 * Finds the input event node that belongs to the same HID device as a hidraw node, and opens it
 * for reading. EventDeviceOfHidraw walks sysfs and returns a path together with the device number
 * the kernel lists for it. OpenEventDevice then opens the path and accepts it only if the number
 * matches, so the two are used in that order and the result is passed on unchanged.
 */
#include "cli/reader_event_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

namespace {

// "13:69" of a sysfs dev attribute.
bool ReadDeviceNumber(const QString& path, dev_t* number) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // At most nine digits each, so neither toUInt can overflow: 999999999 fits in 32 bits. The
  // longest match has 19 characters, well within the 32 bytes read.
  static const QRegularExpression kNumbers(QStringLiteral("^([0-9]{1,9}):([0-9]{1,9})$"));
  const QRegularExpressionMatch match =
      kNumbers.match(QString::fromLatin1(file.read(32)).trimmed());
  if (!match.hasMatch()) return false;
  *number = makedev(match.captured(1).toUInt(), match.captured(2).toUInt());
  return true;
}

}  // namespace

ReaderEventDevice EventDeviceOfHidraw(const QString& hidraw_node, QString* error,
                                      const QString& sysfs) {
  // The capture holds just the bare name, such as hidraw3, so nothing else of the argument gets
  // into the sysfs path below.
  static const QRegularExpression kHidraw(QStringLiteral("^/dev/(hidraw[0-9]{1,4})$"));
  const QRegularExpressionMatch node = kHidraw.match(hidraw_node);
  if (!node.hasMatch()) {
    *error = QStringLiteral("%1 is not a hidraw node, so it has no keyboard to listen to")
                 .arg(hidraw_node);
    return {};
  }
  // The class entry is reached through links; resolving them gives the HID device's own folder,
  // which has the input folder beneath it.
  const QString hid_device = QFileInfo(sysfs + QStringLiteral("/class/hidraw/") + node.captured(1) +
                                       QStringLiteral("/device"))
                                 .canonicalFilePath();
  const QDir inputs(hid_device + QStringLiteral("/input"));
  for (const QString& input : inputs.entryList({QStringLiteral("input*")},
                                               QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const QDir events(inputs.filePath(input));
    for (const QString& event : events.entryList({QStringLiteral("event*")},
                                                 QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      ReaderEventDevice device;
      // An event node whose number cannot be read is passed over, because OpenEventDevice would
      // have nothing to compare. The first readable one in name order wins, and names sort as
      // text: input10 comes before input9.
      if (!ReadDeviceNumber(events.filePath(event) + QStringLiteral("/dev"), &device.number))
        continue;
      device.path = QStringLiteral("/dev/input/") + event;
      return device;
    }
  }
  *error = QStringLiteral("the HID device of %1 has no keyboard event device").arg(hidraw_node);
  return {};
}

int OpenEventDevice(const ReaderEventDevice& device, QString* error) {
  const QByteArray path = QFile::encodeName(device.path);
  const int fd = open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // Saved first, because the string calls that build the message may change errno.
    const int reason = errno;
    *error = QStringLiteral("cannot open %1: %2")
                 .arg(device.path, QString::fromLocal8Bit(strerror(reason)));
    if (reason == EACCES || reason == EPERM)
      *error += QStringLiteral(
          " (the udev rule gives the user at the computer the reader's event "
          "device; see 'kardivo doctor')");
    return -1;
  }
  struct stat status {};
  // Asked of the open descriptor, not of the path, so the answer is about the very file that will
  // be read. st_rdev is the device the node stands for: for a sysfs entry of 13:69 it must equal
  // makedev(13, 69).
  if (fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode) || status.st_rdev != device.number) {
    *error = QStringLiteral("%1 is not the reader's event device").arg(device.path);
    // Nothing was read or written: a failed close loses nothing.
    (void)close(fd);
    return -1;
  }
  return fd;
}
