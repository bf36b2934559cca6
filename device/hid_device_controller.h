#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "device/hid_device.h"
#include "device/hid_device_info.h"
#include "device/hid_device_source.h"

struct DeviceLease;

// The attached HID devices, as the sources the program gives it find them. Scans its sources
// from the event loop: once when the loop first runs and again after every change a source
// reports. Within one scan it raises Removal for each device gone, then Arrival for each new
// one, then one DeviceChange if anything changed (the first scan always raises it).
class HidDeviceController : public QObject {
  Q_OBJECT

 public:
  // Where a source's devices go in the list: the front ones come before the back ones, and
  // within each, sources keep the order they were added in. The emulated readers a user asks for
  // go to the front (whoever asks for one means to use it).
  enum class Place { Front, Back };

  explicit HidDeviceController(QObject* parent = nullptr);
  ~HidDeviceController() override;

  void AddSource(std::unique_ptr<HidDeviceSource> source, Place place = Place::Back);
  int SourceCount(Place place) const;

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

  std::vector<std::unique_ptr<HidDeviceSource>> front_sources_;
  std::vector<std::unique_ptr<HidDeviceSource>> back_sources_;
  std::vector<Entry> entries_;
  QString only_path_;
  bool scanned_ = false;
  bool scanning_ = false;
  bool rescan_pending_ = false;
};
