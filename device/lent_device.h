#pragma once

#include <atomic>
#include <memory>

#include "device/forwarding_device.h"

// What the controller and one device object it handed out share. It outlives either side, so a
// device object kept after its device has gone, or after the controller has gone, stays harmless.
struct DeviceLease {
  std::atomic<bool> lent{false};
  std::atomic<bool> attached{true};
};

// A device object as the controller hands it out: gives the device back when destroyed, and
// refuses every exchange once the controller has seen the device go.
class LentDevice : public ForwardingDevice {
 public:
  LentDevice(std::unique_ptr<HidDevice> device, std::shared_ptr<DeviceLease> lease, QString path);
  ~LentDevice() override;
  LentDevice(const LentDevice&) = delete;
  LentDevice& operator=(const LentDevice&) = delete;

  bool SetFeature(const uint8_t* buffer, int length) override;
  bool GetFeature(uint8_t* buffer, int length) override;
  bool IsPluggedIn() const override;
  void ProbeAccess() override;
  QString Path() const override { return path_; }

 private:
  std::shared_ptr<DeviceLease> lease_;
  const QString path_;
};
