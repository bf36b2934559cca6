#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "device/hid_device.h"
#include "device/hid_device_info.h"
#include "device/hid_device_source.h"

class EmulatedReader;
class UdevMonitor;
struct DeviceLease;

// The attached HID devices. Scans its sources from the event loop: once when the loop first runs
// and again on every hotplug notice. Within one scan it raises Removal for each device gone, then
// Arrival for each new one, then one DeviceChange if anything changed (the first scan always
// raises it). The list holds the emulated readers first (a user who asks for one means to use it),
// then the devices of added sources, then the system's devices.
class HidDeviceController : public QObject {
  Q_OBJECT

 public:
  enum class SystemDevices {
    Listed,   // hidapi's devices, hotplug through udev
    Ignored,  // only emulated readers and added sources (tests)
  };

  explicit HidDeviceController(SystemDevices system = SystemDevices::Listed,
                               QObject* parent = nullptr);
  ~HidDeviceController() override;

  // Lists the reader while it is plugged in; its unplugging brings a rescan. The reader is not
  // owned and may be destroyed first.
  void AddEmulatedReader(EmulatedReader* reader);
  // Lists the source's devices after those of sources added before; call Rescan when they change.
  void AddSource(std::unique_ptr<HidDeviceSource> source);

  // Lists only the device at this path (empty: every device); set before the first scan.
  void ListOnly(const QString& path) { only_path_ = path; }

  // Scans now. A scan asked for while one is raising its events runs right after it.
  void Rescan();

  // Hands out, one by one, a device of the list not handed out yet; false when none is left.
  // Destroying the object gives the device back; once the device has gone, every call on the
  // object fails.
  bool CheckOut(std::unique_ptr<HidDevice>& device);

  // The list as of the last scan, in listing order.
  std::vector<HidDeviceInfo> Devices() const;

 Q_SIGNALS:
  void Removal(const HidDeviceInfo& device);
  void Arrival(const HidDeviceInfo& device);
  void DeviceChange();

 private:
  struct Entry {
    HidDeviceInfo info;
    HidDeviceSource* source;
    std::shared_ptr<DeviceLease> lease;
  };

  void ScanOnce();

  std::vector<std::unique_ptr<HidDeviceSource>> emulated_sources_;
  std::vector<std::unique_ptr<HidDeviceSource>> sources_;
  std::unique_ptr<HidDeviceSource> system_source_;
  UdevMonitor* monitor_ = nullptr;
  std::vector<Entry> entries_;
  QString only_path_;
  bool scanned_ = false;
  bool scanning_ = false;
  bool rescan_pending_ = false;
};
