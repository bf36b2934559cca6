/*
 * Keeps the checked-out device objects with their names and a selection. A rebuild frees the old
 * objects before checking out again, because the controller passes over a device that is still
 * lent, and reports once when the new list is complete.
 */
#include "device/device_list.h"

#include "device/device_identity.h"
#include "device/hid_device_controller.h"

DeviceList::~DeviceList() { FreeDevices(); }

void DeviceList::SetItemIndex(int index) {
  item_index_ = index >= 0 && index < Count() ? index : -1;
  Changed(Change::Selection);
}

QString DeviceList::Text(int index) const {
  return index >= 0 && index < Count() ? entries_[index].text : QString();
}

HidDevice* DeviceList::Device(int index) const {
  return index >= 0 && index < Count() ? entries_[index].device.get() : nullptr;
}

void DeviceList::FreeDevices() {
  for (Entry& entry : entries_) {
    // The destructor comes through here too, so whatever the callback uses must outlive the list.
    if (on_freeing_ && entry.device) on_freeing_(*entry.device);
    entry.device.reset();
  }
}

void DeviceList::Rebuild(HidDeviceController& controller) {
  FreeDevices();
  entries_.clear();
  item_index_ = -1;
  while (true) {
    std::unique_ptr<HidDevice> device;
    if (!controller.CheckOut(device)) break;
    if (wrapper_) device = wrapper_(std::move(device));
    const QString text = DeviceName(*device);
    entries_.push_back({text, std::move(device)});
  }
  Changed(Change::Rebuilt);
}

void DeviceList::Changed(Change change) const {
  if (on_changed_) on_changed_(change);
}
