/*
 * Checks the lease before exchanges, probes and the plugged-in test, so that these stop short of
 * the wrapped object once the controller has marked the device gone.
 */
#include "device/lent_device.h"

#include <utility>

LentDevice::LentDevice(std::unique_ptr<HidDevice> device, std::shared_ptr<DeviceLease> lease,
                       QString path)
    : ForwardingDevice(std::move(device)), lease_(std::move(lease)), path_(std::move(path)) {
  lease_->lent = true;
}

// Runs before the base class destroys the wrapped object, which therefore still exists when the
// lease becomes free.
LentDevice::~LentDevice() { lease_->lent = false; }

bool LentDevice::SetFeature(const uint8_t* buffer, int length) {
  return lease_->attached && ForwardingDevice::SetFeature(buffer, length);
}

bool LentDevice::GetFeature(uint8_t* buffer, int length) {
  return lease_->attached && ForwardingDevice::GetFeature(buffer, length);
}

bool LentDevice::IsPluggedIn() const { return lease_->attached && ForwardingDevice::IsPluggedIn(); }

// A device that has gone is not touched again.
void LentDevice::ProbeAccess() {
  if (lease_->attached) ForwardingDevice::ProbeAccess();
}
