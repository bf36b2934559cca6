#include "backends/emulated/emulated_reader_core.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kReportLength = 5;
constexpr uint8_t kReportId = 0x00;
constexpr uint8_t kWrite = 0x57;         // "W"
constexpr uint8_t kRead = 0x52;          // "R"
constexpr uint8_t kClosing = 0xFF;       // address of the closing command
constexpr uint8_t kDone = 0x2B;          // "+"
constexpr uint8_t kBadAddress = 0x41;    // "A": a command it cannot carry out
constexpr uint8_t kVerifyFailed = 0x56;  // "V"

uint8_t CheckOf(const EmulatedReport& frame) { return frame[1] ^ frame[2] ^ frame[3]; }

EmulatedReport Answer(const EmulatedReport& frame, uint8_t letter, uint8_t second, uint8_t data) {
  return {kReportId, letter, second, data, static_cast<uint8_t>(~frame[4])};
}

}  // namespace

EmulatedReaderCore::EmulatedReaderCore(std::vector<EmulatedFault> faults)
    : faults_(std::move(faults)) {}

bool EmulatedReaderCore::HasFault(int transaction, EmulatedFault::Kind kind) const {
  return std::any_of(faults_.begin(), faults_.end(), [&](const EmulatedFault& fault) {
    return fault.transaction == transaction && fault.kind == kind;
  });
}

EmulatedReport EmulatedReaderCore::AnswerTo(const EmulatedReport& frame, int transaction) {
  using Kind = EmulatedFault::Kind;
  const uint8_t letter = frame[1];
  const uint8_t address = frame[2];
  const uint8_t data = frame[3];
  if (frame[4] != CheckOf(frame) || HasFault(transaction, Kind::Crc))
    return Answer(frame, 'E', 'C', 0x00);
  const bool in_memory = address < kReaderMemorySize;
  if (HasFault(transaction, Kind::Verify))
    return Answer(frame, kVerifyFailed, address, in_memory ? memory_[address] : 0x00);
  if (letter == kWrite && in_memory) {
    if (!HasFault(transaction, Kind::Forget)) memory_[address] = data;
    return Answer(frame, kDone, address, data);
  }
  if (letter == kWrite && address == kClosing && data == 0x00)
    return Answer(frame, kDone, address, data);
  if (letter == kRead && in_memory && data == 0x00)
    return Answer(frame, kDone, address, memory_[address]);
  return Answer(frame, kBadAddress, address, 0x00);
}

bool EmulatedReaderCore::SetFeature(const uint8_t* buffer, int length) {
  using Kind = EmulatedFault::Kind;
  std::lock_guard lock(mutex_);
  if (!plugged_in_ || buffer == nullptr || length != kReportLength || buffer[0] != kReportId)
    return false;
  EmulatedReport frame;
  std::copy_n(buffer, kReportLength, frame.begin());
  const int transaction = transactions_++;
  if (HasFault(transaction, Kind::SendFail)) return false;
  received_.push_back(frame);
  exchanges_.push_back({true, frame});
  report_ = frame;
  pending_.reset();
  if (HasFault(transaction, Kind::Unplug)) {
    // It took the frame and went away before answering.
    plugged_in_ = false;
    if (unplug_notice_) unplug_notice_();
    return true;
  }
  pending_ = PendingAnswer{AnswerTo(frame, transaction),
                           HasFault(transaction, Kind::Slow) ? kSlowPolls : 0,
                           HasFault(transaction, Kind::NoReply)};
  return true;
}

bool EmulatedReaderCore::GetFeature(uint8_t* buffer, int length) {
  std::lock_guard lock(mutex_);
  if (!plugged_in_ || buffer == nullptr || length < kReportLength || buffer[0] != kReportId)
    return false;
  if (pending_ && !pending_->never) {
    if (pending_->polls_before > 0) {
      --pending_->polls_before;
    } else {
      report_ = pending_->answer;
      pending_.reset();
    }
  }
  std::copy(report_.begin(), report_.end(), buffer);
  exchanges_.push_back({false, report_});
  return true;
}

bool EmulatedReaderCore::IsPluggedIn() const {
  std::lock_guard lock(mutex_);
  return plugged_in_;
}

void EmulatedReaderCore::Remove() {
  std::lock_guard lock(mutex_);
  plugged_in_ = false;
  unplug_notice_ = nullptr;
}

void EmulatedReaderCore::SetUnplugNotice(std::function<void()> notice) {
  std::lock_guard lock(mutex_);
  unplug_notice_ = std::move(notice);
}

T_reader_image EmulatedReaderCore::Memory() const {
  std::lock_guard lock(mutex_);
  return memory_;
}

void EmulatedReaderCore::SetMemory(const T_reader_image& memory) {
  std::lock_guard lock(mutex_);
  memory_ = memory;
}

std::vector<EmulatedReport> EmulatedReaderCore::ReceivedFrames() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<EmulatedFrame> EmulatedReaderCore::Exchanges() const {
  std::lock_guard lock(mutex_);
  return exchanges_;
}

int EmulatedReaderCore::TransactionCount() const {
  std::lock_guard lock(mutex_);
  return transactions_;
}
