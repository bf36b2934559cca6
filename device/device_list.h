#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "device/hid_device.h"

class HidDeviceController;

// The table of attached HID devices behind the main window's hidden DevListBox: each entry is a
// display name and the device object checked out of the controller for it. The list owns those
// objects and frees them only when it is rebuilt. Its selection is the walk position of the reader
// search.
class DeviceList {
 public:
  // Wraps each device object as it is checked out (the command-line tool's --trace logs through
  // one); the list owns what it returns.
  using DeviceWrapper = std::function<std::unique_ptr<HidDevice>(std::unique_ptr<HidDevice>)>;

  DeviceList() = default;
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;
  ~DeviceList();

  int Count() const { return static_cast<int>(entries_.size()); }
  // -1 when nothing is selected.
  int ItemIndex() const { return item_index_; }
  // An index outside the entries (one past the last, say) leaves nothing selected.
  void SetItemIndex(int index);
  QString Text(int index) const;
  HidDevice* Device(int index) const;

  // The rebuild on a device-change event: frees every device object first to last (the current
  // device becomes none the moment its object goes), empties the list and checks out every device
  // the controller hands out, in its order.
  void Rebuild(HidDeviceController& controller);

  void SetDeviceWrapper(DeviceWrapper wrapper) { wrapper_ = std::move(wrapper); }
  // Called after every rebuild and every change of the selection (the window mirrors the list).
  enum class Change { Rebuilt, Selection };
  void SetOnChanged(std::function<void(Change)> on_changed) { on_changed_ = std::move(on_changed); }
  // Called for each device object just before it is freed.
  void SetOnFreeing(std::function<void(const HidDevice&)> on_freeing) {
    on_freeing_ = std::move(on_freeing);
  }

 private:
  struct Entry {
    QString text;
    std::unique_ptr<HidDevice> device;
  };

  void FreeDevices();
  void Changed(Change change) const;

  std::vector<Entry> entries_;
  int item_index_ = -1;
  DeviceWrapper wrapper_;
  std::function<void(Change)> on_changed_;
  std::function<void(const HidDevice&)> on_freeing_;
};
