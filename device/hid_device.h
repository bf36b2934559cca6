#pragma once

#include <QString>
#include <cstdint>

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

  // False once the device has been unplugged.
  virtual bool IsPluggedIn() const = 0;
  // Whether this user may open the device, and why not when they may not: as the listing found,
  // or the last probe or exchange since.
  virtual bool CanOpen() const = 0;
  virtual QString OpenError() const = 0;
  // Finds out now whether this user may open the device, for CanOpen and OpenError to tell.
  // Access can change after the listing without a hotplug notice (a session that loses the seat
  // loses its access rights); a device whose access cannot change has nothing to do.
  virtual void ProbeAccess() {}
  // Why the last exchange failed, as the system told it; empty when it did not say.
  virtual QString LastError() const { return {}; }
  // Where the controller lists the device (HidDeviceInfo::path); empty when not known.
  virtual QString Path() const { return {}; }
};
