#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "device/hid_device_source.h"

// A device of FakeHidSource: its identity, and every exchange accepted. Input-report delivery
// going on and off goes into the input log as "start PATH" and "stop PATH".
class FakeHidDevice : public HidDevice {
 public:
  explicit FakeHidDevice(HidDeviceInfo info, QStringList* input_log = nullptr)
      : info_(std::move(info)), input_log_(input_log) {}
  QString ProductName() const override { return info_.product_name; }
  uint16_t VendorID() const override { return info_.vendor_id; }
  uint16_t ProductID() const override { return info_.product_id; }
  int FeatureReportByteLength() const override { return info_.feature_report_length; }
  bool SetFeature(const uint8_t*, int) override { return true; }
  bool GetFeature(uint8_t*, int) override { return true; }
  void SetOnData(HidInputHandler handler) override {
    const bool was_reading = std::exchange(reading_, static_cast<bool>(handler));
    if (input_log_ != nullptr && reading_ != was_reading)
      *input_log_ << (reading_ ? QStringLiteral("start ") : QStringLiteral("stop ")) + info_.path;
  }
  bool IsPluggedIn() const override { return true; }
  bool CanOpen() const override { return info_.can_open; }
  QString OpenError() const override { return info_.open_error; }

 private:
  HidDeviceInfo info_;
  QStringList* input_log_;
  bool reading_ = false;
};

// Devices a test attaches and detaches at will; the controller sees a change at its next scan.
class FakeHidSource : public HidDeviceSource {
 public:
  static HidDeviceInfo Device(const QString& name, int feature_report_length = 5,
                              uint16_t vendor_id = 0x04D8, uint16_t product_id = 0x0001) {
    HidDeviceInfo info;
    info.path = QStringLiteral("fake:") + name;
    info.product_name = name;
    info.vendor_id = vendor_id;
    info.product_id = product_id;
    info.feature_report_length = feature_report_length;
    return info;
  }

  void Attach(HidDeviceInfo device) { devices.push_back(std::move(device)); }
  void Detach(const QString& path) {
    std::erase_if(devices, [&](const HidDeviceInfo& d) { return d.path == path; });
  }

  std::vector<HidDeviceInfo> Scan() override { return devices; }
  std::unique_ptr<HidDevice> Create(const HidDeviceInfo& device) override {
    return std::make_unique<FakeHidDevice>(device, &input_log);
  }

  std::vector<HidDeviceInfo> devices;
  QStringList input_log;
};
