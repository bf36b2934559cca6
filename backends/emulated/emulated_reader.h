#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "backends/emulated/emulated_fault.h"
#include "backends/emulated/emulated_reader_core.h"
#include "device/hid_device.h"
#include "protocol/reader_memory.h"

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
  ~EmulatedReader() override;

  static QString ProductName();  // "USB Kardivo III (emulated)"

  // A device object talking to this reader; it may outlive the reader and then fails every call.
  std::unique_ptr<HidDevice> CreateDevice();
  bool IsPluggedIn() const;

  // Snapshots, valid until the next call of the same member.
  const T_reader_image& Memory() const;
  void SetMemory(const T_reader_image& memory);
  using Frame = EmulatedFrame;
  // Every frame it accepted, in order.
  const std::vector<std::array<uint8_t, 5>>& ReceivedFrames() const;
  // Every report set and got, in order.
  const std::vector<Frame>& Exchanges() const;
  // Frames it was sent, refused ones included.
  int TransactionCount() const;

  // The protocol alone, for a umockdev ioctl handler on another thread.
  bool HandleSetFeature(const uint8_t* buffer, int length);
  bool HandleGetFeature(uint8_t* buffer, int length);

 Q_SIGNALS:
  // An `unplug` fault fired; delivered through the event loop, as a removal notice would be.
  void Unplugged();

 private:
  std::shared_ptr<EmulatedReaderCore> core_;
  mutable T_reader_image memory_snapshot_{};
  mutable std::vector<std::array<uint8_t, 5>> frames_snapshot_;
  mutable std::vector<Frame> exchanges_snapshot_;
};
