#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "backends/emulated/emulated_reader.h"
#include "backends/emulated/emulated_reader_core.h"

// An emulated reader a test can look into (its memory, what crossed the wire) and drive directly,
// as umockdev's ioctl handler does. Each look is a copy taken under the reader's lock.
class TestReader : public EmulatedReader {
 public:
  explicit TestReader(std::vector<EmulatedFault> faults = {})
      : TestReader(std::make_shared<EmulatedReaderCore>(std::move(faults))) {}

  T_reader_image Memory() const { return core_->Memory(); }
  void SetMemory(const T_reader_image& memory) { core_->SetMemory(memory); }
  // Every report set and got, in order.
  std::vector<EmulatedFrame> Exchanges() const { return core_->Exchanges(); }
  // Every frame it took, in order.
  std::vector<ReaderReport> ReceivedFrames() const {
    std::vector<ReaderReport> frames;
    for (const EmulatedFrame& exchange : core_->Exchanges())
      if (exchange.set) frames.push_back(exchange.bytes);
    return frames;
  }
  // Frames it was sent, refused ones included.
  int TransactionCount() const { return core_->TransactionCount(); }

  bool HandleSetFeature(const uint8_t* buffer, int length) {
    return core_->SetFeature(buffer, length);
  }
  bool HandleGetFeature(uint8_t* buffer, int length) { return core_->GetFeature(buffer, length); }

 private:
  explicit TestReader(std::shared_ptr<EmulatedReaderCore> core)
      : EmulatedReader(core), core_(std::move(core)) {}

  std::shared_ptr<EmulatedReaderCore> core_;
};
