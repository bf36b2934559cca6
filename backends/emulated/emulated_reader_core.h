#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "backends/emulated/emulated_fault.h"
#include "protocol/reader_frame.h"

// One feature report that crossed the wire: set (a frame the reader took) or got (its report
// read back).
struct EmulatedFrame {
  bool set;
  ReaderReport bytes;
  bool operator==(const EmulatedFrame&) const = default;
};

// The reader's memory and its answers to feature reports, with the chosen faults. Every member
// locks, so a handler on another thread (umockdev's ioctl thread) may drive it.
//
// While the reader works on a frame its report is that frame, so byte 4 equals the frame's check
// byte and the program keeps polling; its answer carries the inverted check byte, which always
// differs.
class EmulatedReaderCore {
 public:
  static constexpr int kSlowPolls = 3;  // reads that still see the frame under a `slow` fault

  explicit EmulatedReaderCore(std::vector<EmulatedFault> faults);

  // False when the frame is refused or the reader is gone.
  bool SetFeature(const uint8_t* buffer, int length);
  bool GetFeature(uint8_t* buffer, int length);

  bool IsPluggedIn() const;
  // The reader is gone for good, without a notice.
  void Remove();
  // Called with the lock held when an `unplug` fault fires: it may only pass the notice on.
  void SetUnplugNotice(std::function<void()> notice);

  T_reader_image Memory() const;
  void SetMemory(const T_reader_image& memory);
  // Every report set and got, in order.
  std::vector<EmulatedFrame> Exchanges() const;
  // Frames it was sent, refused ones included.
  int TransactionCount() const;

 private:
  struct PendingAnswer {
    ReaderReport answer;
    int polls_before;  // reads that still see the frame
    bool never;
  };

  bool HasFault(int transaction, EmulatedFault::Kind kind) const;
  ReaderReport AnswerTo(const ReaderReport& frame, int transaction);

  mutable std::mutex mutex_;
  const std::vector<EmulatedFault> faults_;
  std::function<void()> unplug_notice_;
  bool plugged_in_ = true;
  int transactions_ = 0;
  T_reader_image memory_{};
  ReaderReport report_{};
  std::optional<PendingAnswer> pending_;
  std::vector<EmulatedFrame> exchanges_;
};
