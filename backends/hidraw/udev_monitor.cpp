#include "backends/hidraw/udev_monitor.h"

#include <libudev.h>

#include <QSocketNotifier>

UdevMonitor::UdevMonitor(QObject* parent) : QObject(parent) {
  udev_ = udev_new();
  if (udev_ == nullptr) return;
  monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  if (monitor_ == nullptr) return;
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0)
    return;
  notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &UdevMonitor::Drain);
}

UdevMonitor::~UdevMonitor() {
  delete notifier_;
  if (monitor_ != nullptr) udev_monitor_unref(monitor_);
  if (udev_ != nullptr) udev_unref(udev_);
}

void UdevMonitor::Drain() {
  bool any = false;
  // The socket does not block: take every notice waiting, then rescan once.
  while (udev_device* device = udev_monitor_receive_device(monitor_)) {
    udev_device_unref(device);
    any = true;
  }
  if (any) Q_EMIT Changed();
}
