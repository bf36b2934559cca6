#pragma once

#include <memory>

#include "device/hid_device_source.h"

class UdevMonitor;

// The system's HID devices as hidapi's hidraw backend lists them (sysfs and udev; nothing is
// opened), with udev's hotplug notices as its changes. Devices the user may not open are listed
// too, with the reason.
class HidapiDeviceSource : public HidDeviceSource {
 public:
  HidapiDeviceSource();
  ~HidapiDeviceSource() override;
  HidapiDeviceSource(const HidapiDeviceSource&) = delete;
  HidapiDeviceSource& operator=(const HidapiDeviceSource&) = delete;
  std::vector<HidDeviceInfo> Scan() override;
  std::unique_ptr<HidDevice> Create(const HidDeviceInfo& device) override;
  void WatchChanges(std::function<void()> changed) override;

 private:
  std::unique_ptr<UdevMonitor> monitor_;
};
