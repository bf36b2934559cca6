#include "device/tracing_device.h"

#include <utility>

#include "core/hex_text.h"

QString TracingDevice::Failure(bool done) const {
  if (done) return {};
  const QString why = device_->LastError();
  return why.isEmpty() ? QStringLiteral(" failed") : QStringLiteral(" failed: ") + why;
}

TracingDevice::TracingDevice(std::unique_ptr<HidDevice> device, Sink sink)
    : device_(std::move(device)), sink_(std::move(sink)) {}

bool TracingDevice::SetFeature(const uint8_t* buffer, int length) {
  const bool done = device_->SetFeature(buffer, length);
  if (buffer != nullptr) sink_(QStringLiteral("set ") + HexBytes(buffer, length) + Failure(done));
  return done;
}

bool TracingDevice::GetFeature(uint8_t* buffer, int length) {
  const bool done = device_->GetFeature(buffer, length);
  if (buffer != nullptr) sink_(QStringLiteral("get ") + HexBytes(buffer, length) + Failure(done));
  return done;
}

// The handler is told about this object, the one the device list holds.
void TracingDevice::SetOnData(HidInputHandler handler) {
  if (!handler) {
    device_->SetOnData({});
    return;
  }
  device_->SetOnData([this, handler = std::move(handler)](HidDevice&, uint8_t report_id,
                                                          const uint8_t* data, uint16_t size) {
    handler(*this, report_id, data, size);
  });
}
