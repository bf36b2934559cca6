/*
 * Plays the reader's side of the exchange. SetFeature numbers a frame, works out its answer at
 * once and keeps it pending; GetFeature is the poll that hands it over when it is due. Faults are
 * looked up by the frame's number and change the answer, its timing or the connection. The public
 * calls take mutex_, because the memory, the log and the pending answer may be used from several
 * threads.
 */
#include "backends/emulated/emulated_reader_core.h"

#include <algorithm>
#include <utility>

namespace {

uint8_t CheckOf(const ReaderReport& frame) { return FrameCheck(frame[1], frame[2], frame[3]); }

ReaderReport Answer(const ReaderReport& frame, uint8_t letter, uint8_t second, uint8_t data) {
  // The last byte is the complement of the check byte received, which ties the answer to its
  // frame: 0x3C comes back as 0xC3. The cast drops the high bits that ~ sets after promotion to
  // int.
  return {kReaderReportId, letter, second, data, static_cast<uint8_t>(~frame[4])};
}

}  // namespace

EmulatedReaderCore::EmulatedReaderCore(std::vector<EmulatedFault> faults)
    : faults_(std::move(faults)) {}

bool EmulatedReaderCore::HasFault(int transaction, EmulatedFault::Kind kind) const {
  return std::any_of(faults_.begin(), faults_.end(), [&](const EmulatedFault& fault) {
    return fault.transaction == transaction && fault.kind == kind;
  });
}

ReaderReport EmulatedReaderCore::AnswerTo(const ReaderReport& frame, int transaction) {
  using Kind = EmulatedFault::Kind;
  const uint8_t letter = frame[1];
  const uint8_t address = frame[2];
  const uint8_t data = frame[3];
  // Tested before any command is carried out, so a frame with a wrong check byte does not change
  // the memory. The Verify fault below also answers before the write.
  if (frame[4] != CheckOf(frame) || HasFault(transaction, Kind::Crc))
    return Answer(frame, kAnswerCrcFirst, kAnswerCrcSecond, 0x00);
  const bool in_memory = address < kReaderMemorySize;
  if (HasFault(transaction, Kind::Verify))
    return Answer(frame, kAnswerVerifyFailed, address, in_memory ? memory_[address] : 0x00);
  if (letter == kWriteCommand && in_memory) {
    // The answer repeats the byte that was sent even when it is not stored, so only reading the
    // address back reveals the loss.
    if (!HasFault(transaction, Kind::Forget)) memory_[address] = data;
    return Answer(frame, kAnswerDone, address, data);
  }
  if (letter == kWriteCommand && address == kClosingAddress && data == 0x00)
    return Answer(frame, kAnswerDone, address, data);
  if (letter == kReadCommand && in_memory && data == 0x00)
    return Answer(frame, kAnswerDone, address, memory_[address]);
  // Also the answer to an unknown letter and to a read whose data byte is not zero.
  return Answer(frame, kAnswerBadAddress, address, 0x00);
}

bool EmulatedReaderCore::SetFeature(const uint8_t* buffer, int length) {
  using Kind = EmulatedFault::Kind;
  std::lock_guard lock(mutex_);
  if (!plugged_in_ || buffer == nullptr || length != kReaderReportLength ||
      buffer[0] != kReaderReportId)
    return false;
  ReaderReport frame;
  std::copy_n(buffer, kReaderReportLength, frame.begin());
  // Counted only after the arguments are accepted, so a refused buffer uses up no number. A
  // SendFail frame does use one, but it is not logged and leaves the earlier report and answer in
  // place.
  const int transaction = transactions_++;
  if (HasFault(transaction, Kind::SendFail)) return false;
  exchanges_.push_back({true, frame});
  // Until the answer is due, a poll gets the sent frame back. An unread answer to an earlier frame
  // is dropped.
  report_ = frame;
  pending_.reset();
  if (HasFault(transaction, Kind::Unplug)) {
    // It took the frame and went away before answering.
    plugged_in_ = false;
    // Called with mutex_ held, so the notice should do no more than pass the news on;
    // EmulatedReader's queues a call.
    if (unplug_notice_) unplug_notice_();
    return true;
  }
  // The command takes effect here, at sending: a write under NoReply is stored although its answer
  // never comes.
  pending_ = PendingAnswer{AnswerTo(frame, transaction),
                           HasFault(transaction, Kind::Slow) ? kSlowPolls : 0,
                           HasFault(transaction, Kind::NoReply)};
  return true;
}

bool EmulatedReaderCore::GetFeature(uint8_t* buffer, int length) {
  std::lock_guard lock(mutex_);
  if (!plugged_in_ || buffer == nullptr || length < kReaderReportLength ||
      buffer[0] != kReaderReportId)
    return false;
  if (pending_ && !pending_->never) {
    // With polls_before at 2, two polls return the sent frame and the third returns the answer,
    // which stays in report_ for later polls.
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
  // Waits for a call in progress, a running notice included, before the notice is cleared.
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

std::vector<EmulatedFrame> EmulatedReaderCore::Exchanges() const {
  std::lock_guard lock(mutex_);
  return exchanges_;
}

int EmulatedReaderCore::TransactionCount() const {
  std::lock_guard lock(mutex_);
  return transactions_;
}
