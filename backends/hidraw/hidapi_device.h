#pragma once

#include "device/hid_device.h"
#include "device/hid_device_info.h"

struct hid_device_;

// One hidraw device through hidapi. The node is opened at the first exchange, not before, so that
// listing devices never opens them.
class HidapiDevice : public HidDevice {
 public:
  explicit HidapiDevice(HidDeviceInfo info);
  ~HidapiDevice() override;

  HidapiDevice(const HidapiDevice&) = delete;
  HidapiDevice& operator=(const HidapiDevice&) = delete;

  QString ProductName() const override;
  uint16_t VendorID() const override;
  uint16_t ProductID() const override;
  int FeatureReportByteLength() const override;
  bool SetFeature(const uint8_t* buffer, int length) override;
  // buffer[0] selects the report; the reply's data follows from buffer[1] on, as with numbered
  // reports. Bytes the device did not send read as 0.
  bool GetFeature(uint8_t* buffer, int length) override;
  bool IsPluggedIn() const override;
  bool CanOpen() const override;
  QString OpenError() const override;
  // Opens the node for reading and writing and closes it again; nothing is asked of the device.
  void ProbeAccess() override;
  QString LastError() const override { return last_error_; }

 private:
  // Keeps hidapi's text of why the exchange under way failed.
  bool Exchanged(bool done);
  bool EnsureOpen();
  // Keeps what an open of the node found (0, or the errno of its failure); true for 0.
  bool KeepAccess(int error_number);

  HidDeviceInfo info_;
  hid_device_* handle_ = nullptr;
  QString last_error_;
};
