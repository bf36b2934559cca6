/*
 * Finds out about a hidraw node without exchanging reports: its descriptor, read through sysfs,
 * and whether it can be used. The three checks go further one by one, from asking permission to
 * opening to an ioctl on the open node, and each returns 0 or an errno. NodeOpenErrorText turns
 * that errno into the user's message.
 */
#include "backends/hidraw/hidraw_node.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <linux/hidraw.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

#include "core/message_text.h"

namespace {

constexpr size_t kMaxDescriptorSize = 4096;  // HID_MAX_DESCRIPTOR_SIZE of the kernel

}  // namespace

std::vector<uint8_t> ReadReportDescriptor(const QString& node) {
  // For "/dev/hidraw3" this is "hidraw3", the directory name in sysfs; a path ending in a slash
  // gives an empty name.
  const QString name = node.section(u'/', -1);
  if (name.isEmpty()) return {};
  const QByteArray path =
      QStringLiteral("/sys/class/hidraw/%1/device/report_descriptor").arg(name).toLocal8Bit();
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::vector<uint8_t> descriptor(kMaxDescriptorSize);
  size_t filled = 0;
  // One read may return only part of the file, so reading goes on behind the bytes already there
  // until the end of the file or a full buffer.
  while (filled < descriptor.size()) {
    const ssize_t got = ::read(fd, descriptor.data() + filled, descriptor.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    // An error ends the loop like the end of the file does: what was read so far is kept and
    // returned.
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  (void)::close(fd);  // read only: nothing was written that a failed close could lose
  descriptor.resize(filled);
  return descriptor;
}

int CheckNodeAccess(const QString& node) {
  // access() judges by the real user ID, not the effective one.
  return ::access(node.toLocal8Bit().constData(), R_OK | W_OK) == 0 ? 0 : errno;
}

int CheckNodeOpens(const QString& node) {
  const int fd = ::open(node.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  (void)::close(fd);  // nothing was written that a failed close could lose
  return 0;
}

int ProbeHidrawNode(const QString& node) {
  const int fd = ::open(node.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno;
  int descriptor_size = 0;
  // The errno is taken before the close, which could overwrite it.
  const int error = ::ioctl(fd, HIDIOCGRDESCSIZE, &descriptor_size) < 0 ? errno : 0;
  (void)::close(fd);  // only probed: nothing was written that a failed close could lose
  return error;
}

QString NodeOpenErrorText(const QString& node, int error_number) {
  const QString path = IsolatedText(node);
  switch (error_number) {
    case EACCES:
    case EPERM:
      return QCoreApplication::translate(
                 "Messages",
                 "Access to %1 was refused: this user may not use the device. Run \"kardivo "
                 "doctor\" in a terminal: it tells why, and the one thing to do (most often: "
                 "install the udev rule with scripts/install-udev-rule.sh as root, then unplug "
                 "the reader and plug it in again).")
          .arg(path);
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return QCoreApplication::translate("Messages", "%1 is not there: the device has gone.")
          .arg(path);
    // The node's ioctl can fail this way when the path opens but is no hidraw node.
    case EINVAL:
    case ENOTTY:
      return QCoreApplication::translate("Messages", "%1 is not a HID device node.").arg(path);
    default:
      // Both texts go into one arg call, so a "%2" inside the path is not taken for a placeholder.
      return QCoreApplication::translate("Messages", "%1 cannot be opened: %2.")
          .arg(path, IsolatedText(QString::fromLocal8Bit(std::strerror(error_number))));
  }
}
