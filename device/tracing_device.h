#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "device/hid_device.h"

// Passes every call on to a device object and tells the sink of each feature-report exchange,
// in the order they happen: "set 00 57 00 00 57" for a report sent, "get " and the bytes read for
// one read; a refused exchange adds " failed" and the system's reason when it gave one.
class TracingDevice : public HidDevice {
 public:
  using Sink = std::function<void(const QString& line)>;

  TracingDevice(std::unique_ptr<HidDevice> device, Sink sink);

  QString ProductName() const override { return device_->ProductName(); }
  uint16_t VendorID() const override { return device_->VendorID(); }
  uint16_t ProductID() const override { return device_->ProductID(); }
  int FeatureReportByteLength() const override { return device_->FeatureReportByteLength(); }
  bool SetFeature(const uint8_t* buffer, int length) override;
  bool GetFeature(uint8_t* buffer, int length) override;
  void SetOnData(HidInputHandler handler) override;
  bool IsPluggedIn() const override { return device_->IsPluggedIn(); }
  bool CanOpen() const override { return device_->CanOpen(); }
  QString OpenError() const override { return device_->OpenError(); }
  QString LastError() const override { return device_->LastError(); }

 private:
  QString Failure(bool done) const;

  std::unique_ptr<HidDevice> device_;
  Sink sink_;
};
