#pragma once

#include <memory>
#include <utility>

#include "device/hid_device.h"

// A device object that passes every call on to the one it wraps: the devices that add something
// to some calls (lending, tracing) override those only.
class ForwardingDevice : public HidDevice {
 public:
  explicit ForwardingDevice(std::unique_ptr<HidDevice> device) : device_(std::move(device)) {}

  QString ProductName() const override { return device_->ProductName(); }
  uint16_t VendorID() const override { return device_->VendorID(); }
  uint16_t ProductID() const override { return device_->ProductID(); }
  int FeatureReportByteLength() const override { return device_->FeatureReportByteLength(); }
  bool SetFeature(const uint8_t* buffer, int length) override {
    return device_->SetFeature(buffer, length);
  }
  bool GetFeature(uint8_t* buffer, int length) override {
    return device_->GetFeature(buffer, length);
  }
  bool IsPluggedIn() const override { return device_->IsPluggedIn(); }
  bool CanOpen() const override { return device_->CanOpen(); }
  QString OpenError() const override { return device_->OpenError(); }
  void ProbeAccess() override { device_->ProbeAccess(); }
  QString LastError() const override { return device_->LastError(); }
  QString Path() const override { return device_->Path(); }

 private:
  std::unique_ptr<HidDevice> device_;
};
