#include "device/lent_device.h"

#include <utility>

LentDevice::LentDevice(std::unique_ptr<HidDevice> device, std::shared_ptr<DeviceLease> lease)
    : device_(std::move(device)), lease_(std::move(lease)) {
  lease_->lent = true;
}

LentDevice::~LentDevice() {
  // Input delivery stops before the device is handed back.
  device_.reset();
  lease_->lent = false;
}

QString LentDevice::ProductName() const { return device_->ProductName(); }
uint16_t LentDevice::VendorID() const { return device_->VendorID(); }
uint16_t LentDevice::ProductID() const { return device_->ProductID(); }
int LentDevice::FeatureReportByteLength() const { return device_->FeatureReportByteLength(); }

bool LentDevice::SetFeature(const uint8_t* buffer, int length) {
  return lease_->attached && device_->SetFeature(buffer, length);
}

bool LentDevice::GetFeature(uint8_t* buffer, int length) {
  return lease_->attached && device_->GetFeature(buffer, length);
}

void LentDevice::SetOnData(HidInputHandler handler) {
  if (!handler) {
    device_->SetOnData({});
    return;
  }
  if (!lease_->attached) return;
  // The handler is told about this object, the one its owner holds.
  device_->SetOnData([this, handler = std::move(handler)](HidDevice&, uint8_t report_id,
                                                          const uint8_t* data, uint16_t size) {
    handler(*this, report_id, data, size);
  });
}

bool LentDevice::IsPluggedIn() const { return lease_->attached && device_->IsPluggedIn(); }
bool LentDevice::CanOpen() const { return device_->CanOpen(); }
QString LentDevice::OpenError() const { return device_->OpenError(); }
