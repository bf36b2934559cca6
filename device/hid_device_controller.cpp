#include "device/hid_device_controller.h"

#include <algorithm>

#include "backends/emulated/emulated_reader.h"
#include "backends/emulated/emulated_reader_source.h"
#include "backends/hidraw/hidapi_device_source.h"
#include "backends/hidraw/udev_monitor.h"
#include "device/lent_device.h"

HidDeviceController::HidDeviceController(SystemDevices system, QObject* parent) : QObject(parent) {
  qRegisterMetaType<HidDeviceInfo>();
  if (system == SystemDevices::Listed) {
    system_source_ = std::make_unique<HidapiDeviceSource>();
    monitor_ = new UdevMonitor(this);
    connect(monitor_, &UdevMonitor::Changed, this, &HidDeviceController::Rescan);
  }
  QMetaObject::invokeMethod(this, &HidDeviceController::Rescan, Qt::QueuedConnection);
}

HidDeviceController::~HidDeviceController() = default;

void HidDeviceController::AddEmulatedReader(EmulatedReader* reader) {
  emulated_sources_.push_back(std::make_unique<EmulatedReaderSource>(
      reader, QStringLiteral("emulated:%1").arg(emulated_sources_.size() + 1)));
  // Queued: the notice may come from inside a call on one of the reader's device objects.
  connect(reader, &EmulatedReader::Unplugged, this, &HidDeviceController::Rescan,
          Qt::QueuedConnection);
  connect(reader, &QObject::destroyed, this, &HidDeviceController::Rescan, Qt::QueuedConnection);
}

void HidDeviceController::AddSource(std::unique_ptr<HidDeviceSource> source) {
  sources_.push_back(std::move(source));
}

void HidDeviceController::Rescan() {
  if (scanning_) {
    rescan_pending_ = true;
    return;
  }
  scanning_ = true;
  do {
    rescan_pending_ = false;
    ScanOnce();
  } while (rescan_pending_);
  scanning_ = false;
}

void HidDeviceController::ScanOnce() {
  std::vector<Entry> found;
  const auto collect = [this, &found](HidDeviceSource& source) {
    for (HidDeviceInfo& info : source.Scan())
      if (only_path_.isEmpty() || info.path == only_path_)
        found.push_back({std::move(info), &source, nullptr});
  };
  for (const auto& source : emulated_sources_) collect(*source);
  for (const auto& source : sources_) collect(*source);
  if (system_source_ != nullptr) collect(*system_source_);

  const auto same = [](const Entry& a, const Entry& b) {
    return a.source == b.source && a.info.SameDevice(b.info);
  };
  std::vector<HidDeviceInfo> removed;
  for (const Entry& old : entries_) {
    if (std::none_of(found.begin(), found.end(), [&](const Entry& e) { return same(e, old); })) {
      old.lease->attached = false;
      removed.push_back(old.info);
    }
  }
  std::vector<HidDeviceInfo> arrived;
  for (Entry& entry : found) {
    const auto old = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return same(e, entry); });
    if (old != entries_.end()) {
      entry.lease = old->lease;
    } else {
      entry.lease = std::make_shared<DeviceLease>();
      arrived.push_back(entry.info);
    }
  }
  entries_ = std::move(found);

  const bool first = !scanned_;
  scanned_ = true;
  for (const HidDeviceInfo& info : removed) Q_EMIT Removal(info);
  for (const HidDeviceInfo& info : arrived) Q_EMIT Arrival(info);
  if (first || !removed.empty() || !arrived.empty()) Q_EMIT DeviceChange();
}

bool HidDeviceController::CheckOut(std::unique_ptr<HidDevice>& device) {
  for (const Entry& entry : entries_) {
    if (entry.lease->lent) continue;
    std::unique_ptr<HidDevice> created = entry.source->Create(entry.info);
    if (created == nullptr) continue;
    device = std::make_unique<LentDevice>(std::move(created), entry.lease);
    return true;
  }
  return false;
}

std::vector<HidDeviceInfo> HidDeviceController::Devices() const {
  std::vector<HidDeviceInfo> devices;
  devices.reserve(entries_.size());
  for (const Entry& entry : entries_) devices.push_back(entry.info);
  return devices;
}
