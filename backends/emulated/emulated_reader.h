#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "backends/emulated/emulated_fault.h"
#include "device/hid_device.h"
#include "protocol/reader_frame.h"

class EmulatedReaderCore;

// A software USB Kardivo III: 105 bytes of memory, the write, read and closing commands over
// 5-byte feature reports, and faults switched on for chosen transactions. Tests program it, and
// a user without the hardware can try the utility on it.
class EmulatedReader : public QObject {
  Q_OBJECT

 public:
  // pid.codes' vendor ID with its test product ID: not a product anyone ships.
  static constexpr uint16_t kVendorId = 0x1209;
  static constexpr uint16_t kProductId = 0x0001;

  explicit EmulatedReader(std::vector<EmulatedFault> faults = {}, QObject* parent = nullptr);
  // The reader's model may be shared: whoever holds it sees the memory and the frames.
  explicit EmulatedReader(std::shared_ptr<EmulatedReaderCore> core, QObject* parent = nullptr);
  ~EmulatedReader() override;

  static QString ProductName();  // "USB Kardivo III (emulated)"

  // A device object talking to this reader; it may outlive the reader and then fails every call.
  std::unique_ptr<HidDevice> CreateDevice();
  bool IsPluggedIn() const;

 Q_SIGNALS:
  // An `unplug` fault fired; delivered through the event loop, as a removal notice would be.
  void Unplugged();

 private:
  std::shared_ptr<EmulatedReaderCore> core_;
};
