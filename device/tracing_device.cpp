/*
 * Makes each exchange first, then gives the sink one line built from the buffer and the outcome,
 * and returns the result unchanged. A null buffer is passed on without a line.
 */
#include "device/tracing_device.h"

#include <utility>

#include "core/hex_text.h"

QString TracingDevice::Failure(bool done) const {
  if (done) return {};
  const QString why = LastError();
  return why.isEmpty() ? QStringLiteral(" failed") : QStringLiteral(" failed: ") + why;
}

TracingDevice::TracingDevice(std::unique_ptr<HidDevice> device, Sink sink)
    : ForwardingDevice(std::move(device)), sink_(std::move(sink)) {}

bool TracingDevice::SetFeature(const uint8_t* buffer, int length) {
  const bool done = ForwardingDevice::SetFeature(buffer, length);
  if (buffer != nullptr) sink_(QStringLiteral("set ") + HexBytes(buffer, length) + Failure(done));
  return done;
}

bool TracingDevice::GetFeature(uint8_t* buffer, int length) {
  const bool done = ForwardingDevice::GetFeature(buffer, length);
  // Written after the call, which fills the buffer; after a failure it shows whatever the buffer
  // then holds.
  if (buffer != nullptr) sink_(QStringLiteral("get ") + HexBytes(buffer, length) + Failure(done));
  return done;
}
