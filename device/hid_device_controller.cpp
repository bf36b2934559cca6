/*
 * Merges the scans of several sources into one ordered list, compares it with the previous one and
 * signals the differences. Each entry shares a lease with the object checked out for it: a scan
 * clears the attached flag when the device goes, and the object clears the lent flag when it is
 * destroyed.
 */
#include "device/hid_device_controller.h"

#include <algorithm>

#include "device/lent_device.h"

HidDeviceController::HidDeviceController(QObject* parent) : QObject(parent) {
  qRegisterMetaType<HidDeviceInfo>();
  // A queued call waits for the event loop, which leaves the caller time to add sources and
  // connect to the signals before the first scan.
  QMetaObject::invokeMethod(this, &HidDeviceController::Rescan, Qt::QueuedConnection);
}

HidDeviceController::~HidDeviceController() = default;

void HidDeviceController::AddSource(std::unique_ptr<HidDeviceSource> source, Place place) {
  // Queued: the notice may come from inside a call on one of the source's device objects.
  source->WatchChanges([this] {
    QMetaObject::invokeMethod(this, &HidDeviceController::Rescan, Qt::QueuedConnection);
  });
  (place == Place::Front ? front_sources_ : back_sources_).push_back(std::move(source));
}

int HidDeviceController::SourceCount(Place place) const {
  return static_cast<int>((place == Place::Front ? front_sources_ : back_sources_).size());
}

void HidDeviceController::Rescan() {
  if (scanning_) {
    // A slot run by the signals can lead back here. The flag makes the outer loop scan once more,
    // however many requests came in, so the entries are not replaced under a running scan.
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
  for (const auto& source : front_sources_) collect(*source);
  for (const auto& source : back_sources_) collect(*source);

  const auto same = [](const Entry& a, const Entry& b) {
    return a.source == b.source && a.info.SameDevice(b.info);
  };
  std::vector<HidDeviceInfo> removed;
  // A device whose name, IDs or report length changed at the same path counts as gone and new: it
  // raises both signals and gets a fresh lease.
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
      // Carrying the lease over keeps a device that is already handed out from being lent twice.
      entry.lease = old->lease;
    } else {
      entry.lease = std::make_shared<DeviceLease>();
      arrived.push_back(entry.info);
    }
  }
  // Replaced before the signals, so that a slot calling CheckOut or Devices sees the new list.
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
    // The entry stays unlent, so a later call tries it again.
    if (created == nullptr) continue;
    device = std::make_unique<LentDevice>(std::move(created), entry.lease, entry.info.path);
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
