#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "device/hid_device_source.h"

// What probes of the fake devices' access do: each goes into the log as "probe PATH", and finds
// the device refused when its path has a refusal here (left as listed otherwise).
struct FakeProbes {
  QStringList log;
  QHash<QString, QString> refusals;  // path -> why the device may not be opened
};

// A device of FakeHidSource: its identity, and every exchange accepted.
class FakeHidDevice : public HidDevice {
 public:
  explicit FakeHidDevice(HidDeviceInfo info, FakeProbes* probes = nullptr)
      : info_(std::move(info)), probes_(probes) {}
  QString ProductName() const override { return info_.product_name; }
  uint16_t VendorID() const override { return info_.vendor_id; }
  uint16_t ProductID() const override { return info_.product_id; }
  int FeatureReportByteLength() const override { return info_.feature_report_length; }
  bool SetFeature(const uint8_t*, int) override { return true; }
  bool GetFeature(uint8_t*, int) override { return true; }
  bool IsPluggedIn() const override { return true; }
  bool CanOpen() const override { return info_.can_open; }
  QString OpenError() const override { return info_.open_error; }
  void ProbeAccess() override {
    if (probes_ == nullptr) return;
    probes_->log << QStringLiteral("probe ") + info_.path;
    if (!probes_->refusals.contains(info_.path)) return;
    info_.can_open = false;
    info_.open_error = probes_->refusals.value(info_.path);
  }

 private:
  HidDeviceInfo info_;
  FakeProbes* probes_;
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
    return std::make_unique<FakeHidDevice>(device, &probes);
  }
  // The test rescans when it changes the devices.
  void WatchChanges(std::function<void()>) override {}

  std::vector<HidDeviceInfo> devices;
  FakeProbes probes;
};
