#pragma once

#include <QObject>
#include <QPointer>

#include "backends/emulated/emulated_reader.h"
#include "device/hid_device_controller.h"
#include "device/hid_device_source.h"

// An emulated reader as a device of the list, while it is plugged in and not destroyed; its
// unplugging and its destruction are the source's changes.
class EmulatedReaderSource : public HidDeviceSource {
 public:
  // path tells this reader from other emulated readers in the list.
  EmulatedReaderSource(EmulatedReader* reader, QString path);
  std::vector<HidDeviceInfo> Scan() override;
  std::unique_ptr<HidDevice> Create(const HidDeviceInfo& device) override;
  void WatchChanges(std::function<void()> changed) override;

 private:
  QPointer<EmulatedReader> reader_;
  QString path_;
  // The watches end with the source.
  QObject watches_;
};

// Lists the reader at the front of the controller's list, as "emulated:N" for the N-th source
// there. The reader is not owned and may be destroyed first.
void ListEmulatedReader(HidDeviceController& controller, EmulatedReader& reader);
