/*
 * Turns hidapi's enumeration into the device list. For each distinct path a scan takes the name
 * and IDs from hidapi, the report length and numbering from the descriptor in sysfs, and the
 * access from a permission check. Sources share hidapi's library state through a count: the first
 * one sets it up and the last one releases it.
 */
#include "backends/hidraw/hidapi_device_source.h"

#include <hidapi/hidapi.h>

#include <QSet>

#include "backends/hidraw/hidapi_device.h"
#include "backends/hidraw/hidraw_node.h"
#include "backends/hidraw/report_descriptor.h"
#include "backends/hidraw/udev_monitor.h"

namespace {

// hidapi's library state is shared by every source alive.
int sources_alive = 0;

}  // namespace

HidapiDeviceSource::HidapiDeviceSource() {
  if (sources_alive++ == 0) hid_init();
}

HidapiDeviceSource::~HidapiDeviceSource() {
  if (--sources_alive == 0) hid_exit();
}

std::vector<HidDeviceInfo> HidapiDeviceSource::Scan() {
  std::vector<HidDeviceInfo> devices;
  // Zero for both IDs matches every device. A null list skips the loop and gives an empty result.
  hid_device_info* const list = hid_enumerate(0, 0);
  // hidapi lists a device once per top-level collection; the list wants it once.
  QSet<QString> seen;
  for (const hid_device_info* entry = list; entry != nullptr; entry = entry->next) {
    if (entry->path == nullptr) continue;
    HidDeviceInfo device;
    device.path = QString::fromLocal8Bit(entry->path);
    if (seen.contains(device.path)) continue;
    seen.insert(device.path);
    if (entry->product_string != nullptr)
      device.product_name = QString::fromWCharArray(entry->product_string);
    device.vendor_id = entry->vendor_id;
    device.product_id = entry->product_id;
    // An unreadable descriptor comes back empty: the device is still listed, with length 0 and no
    // numbered reports.
    const std::vector<uint8_t> descriptor = ReadReportDescriptor(device.path);
    device.feature_report_length = FeatureReportByteLength(descriptor);
    device.numbered_reports = DeclaresReportIds(descriptor);
    const int access_error = CheckNodeAccess(device.path);
    device.can_open = access_error == 0;
    if (!device.can_open) device.open_error = NodeOpenErrorText(device.path, access_error);
    devices.push_back(std::move(device));
  }
  hid_free_enumeration(list);
  return devices;
}

std::unique_ptr<HidDevice> HidapiDeviceSource::Create(const HidDeviceInfo& device) {
  return std::make_unique<HidapiDevice>(device);
}

void HidapiDeviceSource::WatchChanges(std::function<void()> changed) {
  monitor_ = std::make_unique<UdevMonitor>();
  // The monitor is also the connection's context, so the callback ends with it; a second call
  // replaces both.
  QObject::connect(monitor_.get(), &UdevMonitor::Changed, monitor_.get(), std::move(changed));
}
