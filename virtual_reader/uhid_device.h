#pragma once

#include <linux/uhid.h>

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

// A HID device made through the kernel's uhid driver: its descriptor goes in with UHID_CREATE2,
// and the kernel's report requests come back as events on the same file, to be answered there.
class UhidDevice {
 public:
  // Takes over an open uhid file (a socket pair in tests).
  explicit UhidDevice(int fd);
  ~UhidDevice();
  UhidDevice(const UhidDevice&) = delete;
  UhidDevice& operator=(const UhidDevice&) = delete;

  // Opens /dev/uhid (or path); null, with *error set to what the user can do about it, on failure.
  static std::unique_ptr<UhidDevice> Open(const char* path, QString* error);

  int fd() const { return fd_; }

  bool Create(const QString& name, uint16_t vendor_id, uint16_t product_id,
              std::span<const uint8_t> descriptor);
  // The kernel removes the device and its hidraw node; false when none was created.
  bool Destroy();
  bool IsCreated() const { return created_; }

  // The next event from the kernel; nothing when the file failed or closed.
  std::optional<uhid_event> ReadEvent();
  bool ReplyToGetReport(uint32_t id, std::span<const uint8_t> report, bool done);
  bool ReplyToSetReport(uint32_t id, bool done);
  // Hands the kernel an input report, as the device would send it on its interrupt endpoint.
  bool SendInput(std::span<const uint8_t> report);

 private:
  bool Write(const uhid_event& event);

  int fd_;
  bool created_ = false;
};
