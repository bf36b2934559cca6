#pragma once

#include <QPointer>

#include "backends/emulated/emulated_reader.h"
#include "device/hid_device_source.h"

// An emulated reader as a device of the list, while it is plugged in and not destroyed.
class EmulatedReaderSource : public HidDeviceSource {
 public:
  // path tells this reader from other emulated readers in the list.
  EmulatedReaderSource(EmulatedReader* reader, QString path);
  std::vector<HidDeviceInfo> Scan() override;
  std::unique_ptr<HidDevice> Create(const HidDeviceInfo& device) override;

 private:
  QPointer<EmulatedReader> reader_;
  QString path_;
};
