#pragma once

#include <functional>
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
  // Calls changed, from now on, whenever the devices may have changed (a hotplug notice); it may
  // be called from inside a call on one of the source's device objects. A source whose devices
  // change only when its owner says so never calls it.
  virtual void WatchChanges(std::function<void()> changed) = 0;
};
