#pragma once

#include <memory>
#include <vector>

#include "device/hid_device.h"
#include "device/hid_device_info.h"

// Where the controller finds devices: the system's HID devices, an emulated reader, or a test's
// fake. Called on the user-interface thread.
class HidDeviceSource {
 public:
  virtual ~HidDeviceSource() = default;
  // The devices attached now, each path once.
  virtual std::vector<HidDeviceInfo> Scan() = 0;
  // A device object for one device of the last scan; null when it cannot be made any more.
  virtual std::unique_ptr<HidDevice> Create(const HidDeviceInfo& device) = 0;
};
