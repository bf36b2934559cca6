/*
 * Signals Changed when hidraw devices may have come or gone. The constructor settles on one source
 * for the object's lifetime: Listen puts a netlink socket under a notifier that wakes Drain, and a
 * timer emits Changed itself if listening fails. Changed names no device, so a receiver has to
 * list them again.
 */
#include "backends/hidraw/udev_monitor.h"

#include <libudev.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

namespace {

constexpr int kRescanMilliseconds = 2000;

}  // namespace

QString HotplugSourceName(HotplugSource source) {
  switch (source) {
    case HotplugSource::Udev:
      return QStringLiteral("udev");
    case HotplugSource::KernelUevents:
      return QStringLiteral("kernel uevents");
    case HotplugSource::Rescan:
      break;
  }
  return QStringLiteral("rescan every %1 s").arg(kRescanMilliseconds / 1000);
}

bool UdevDaemonRuns(const QString& root) {
  // Without its control socket udevd does not run; the socket stays behind when udevd is killed,
  // so a process of that name must be there too.
  if (!QFileInfo::exists(root + QStringLiteral("/run/udev/control"))) return false;
  const QDir proc(root + QStringLiteral("/proc"));
  for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool is_process = false;
    (void)entry.toUInt(&is_process);
    // Only directories with a number for a name, such as "1234", are processes.
    if (!is_process) continue;
    QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
    // The process may have ended since the directory was listed.
    if (!comm.open(QIODevice::ReadOnly)) continue;
    const QByteArray name = comm.readAll().trimmed();
    if (name == "systemd-udevd" || name == "udevd") return true;
  }
  return false;
}

UdevMonitor::UdevMonitor(QObject* parent) : QObject(parent) {
  udev_ = udev_new();
  // A subscription to udev's notices can succeed with no daemon to send them, so the daemon is
  // looked for first. If the chosen source fails, the timer takes over without trying the other
  // one.
  if (UdevDaemonRuns() ? Listen("udev") : Listen("kernel")) return;
  rescan_ = new QTimer(this);
  connect(rescan_, &QTimer::timeout, this, &UdevMonitor::Changed);
  rescan_->start(kRescanMilliseconds);
}

UdevMonitor::~UdevMonitor() {
  // The notifier watches a descriptor that monitor_ owns, so it goes first; as a child object it
  // would otherwise outlive that descriptor.
  delete notifier_;
  if (monitor_ != nullptr) udev_monitor_unref(monitor_);
  if (udev_ != nullptr) udev_unref(udev_);
}

bool UdevMonitor::Listen(const char* netlink_source) {
  if (udev_ == nullptr) return false;
  monitor_ = udev_monitor_new_from_netlink(udev_, netlink_source);
  if (monitor_ == nullptr) return false;
  // The filter has to be in place before receiving is enabled.
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0) {
    udev_monitor_unref(monitor_);
    // Null again, so that the destructor does not release it a second time.
    monitor_ = nullptr;
    return false;
  }
  // Set only once listening works; until then the default, Rescan, holds, which is right for the
  // timer.
  source_ =
      qstrcmp(netlink_source, "udev") == 0 ? HotplugSource::Udev : HotplugSource::KernelUevents;
  notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &UdevMonitor::Drain);
  return true;
}

void UdevMonitor::Drain() {
  bool any = false;
  // The socket does not block: take every notice waiting, then rescan once.
  while (udev_device* device = udev_monitor_receive_device(monitor_)) {
    udev_device_unref(device);
    any = true;
  }
  // Three notices waiting give one signal, and a wake-up that yields none gives no signal.
  if (any) Q_EMIT Changed();
}
