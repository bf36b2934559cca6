#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class HidDevice;

// Called on the user-interface thread with each input report of a device.
using HidInputHandler =
    std::function<void(HidDevice& device, uint8_t report_id, const uint8_t* data, uint16_t size)>;

// One attached HID device as the controller hands it out. Destroying the object gives the device
// back to its controller; a destroyed object is never touched again.
class HidDevice {
 public:
  virtual ~HidDevice() = default;

  // The product string; empty when the device has none.
  virtual QString ProductName() const = 0;
  virtual uint16_t VendorID() const = 0;
  virtual uint16_t ProductID() const = 0;
  // Longest feature report in bytes, report ID byte included; 0 when there is none.
  virtual int FeatureReportByteLength() const = 0;

  // buffer[0] is the report ID. False when the exchange fails or the device has gone.
  virtual bool SetFeature(const uint8_t* buffer, int length) = 0;
  virtual bool GetFeature(uint8_t* buffer, int length) = 0;

  // An empty handler stops delivery and returns once it has stopped.
  virtual void SetOnData(HidInputHandler handler) = 0;

  // False once the device has been unplugged.
  virtual bool IsPluggedIn() const = 0;
  // Whether this user may open the device, and why not when they may not.
  virtual bool CanOpen() const = 0;
  virtual QString OpenError() const = 0;
  // Why the last exchange failed, as the system told it; empty when it did not say.
  virtual QString LastError() const { return {}; }
};
