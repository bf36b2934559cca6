#pragma once

#include "device/hid_device_source.h"

// The system's HID devices as hidapi's hidraw backend lists them (sysfs and udev; nothing is
// opened). Devices the user may not open are listed too, with the reason.
class HidapiDeviceSource : public HidDeviceSource {
 public:
  HidapiDeviceSource();
  ~HidapiDeviceSource() override;
  HidapiDeviceSource(const HidapiDeviceSource&) = delete;
  HidapiDeviceSource& operator=(const HidapiDeviceSource&) = delete;
  std::vector<HidDeviceInfo> Scan() override;
  std::unique_ptr<HidDevice> Create(const HidDeviceInfo& device) override;
};
