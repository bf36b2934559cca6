#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "device/forwarding_device.h"

// Passes every call on to a device object and tells the sink of each feature-report exchange,
// in the order they happen: "set 00 57 00 00 57" for a report sent, "get " and the bytes read for
// one read; a refused exchange adds " failed" and the system's reason when it gave one.
class TracingDevice : public ForwardingDevice {
 public:
  using Sink = std::function<void(const QString& line)>;

  TracingDevice(std::unique_ptr<HidDevice> device, Sink sink);

  bool SetFeature(const uint8_t* buffer, int length) override;
  bool GetFeature(uint8_t* buffer, int length) override;

 private:
  QString Failure(bool done) const;

  Sink sink_;
};
