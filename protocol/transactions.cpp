#include "protocol/transactions.h"

#include <QString>

#include "core/hex_text.h"
#include "core/user_interface.h"
#include "device/hid_device.h"
#include "protocol/waits.h"

namespace {

constexpr uint8_t kReportId = 0x00;
constexpr uint8_t kConfirmed = 0x2B;  // "+"
constexpr uint8_t kCrcFirst = 0x45;   // "E"
constexpr uint8_t kCrcSecond = 0x43;  // "C"
constexpr int kReportLength = 5;

constexpr int kWriteSendWaitMs = 100;
constexpr int kOtherSendWaitMs = 10;
constexpr int kPollWaitMs = 250;
constexpr int kMaxPolls = 10;
constexpr int kSettleMs = 800;

QString VerifyMessage(uint8_t address, uint8_t first, uint8_t second) {
  return QStringLiteral("Verify error in data write to USB Kardivo III\r\r") +
         QStringLiteral("Memory ") + QString::number(address) + QStringLiteral(" Written") +
         HexByte(first) + QStringLiteral(" Read=") + HexByte(second);
}

QString FailureMessage(uint8_t status, uint8_t address) {
  switch (status) {
    case kUsbCrcError:
      return QStringLiteral("CRC Error in data to USB Kardivo III! Check connection.");
    case kUsbNoReply:
      return QStringLiteral("Error receiving data from USB Kardivo III Memory #") +
             QString::number(address) + QStringLiteral(" !!\r\r  Check connection.");
    case kUsbUserAbort:
      return QStringLiteral("User Abort!! Not all data was programmed !!!");
    case kUsbSendFailed:
      return QStringLiteral("Error sending data to USB Kardivo III !! Check connection.");
    default:
      return {};
  }
}

// The judgement shared by writes and reads; verify_second is the last value of the verify
// message's detail line. A refused frame and a reply that never came carry the device's own
// reason.
TransactionOutcome Judge(const ReaderLink& link, uint8_t status, uint8_t address,
                         const ReaderReport& reply, uint8_t verify_second) {
  if (status == kUsbSuccess && reply[1] != kConfirmed) {
    return {kUsbVerifyError, VerifyMessage(address, reply[2], verify_second)};
  }
  const bool device_failed = status == kUsbSendFailed || status == kUsbNoReply;
  return {status, FailureMessage(status, address),
          device_failed && link.device != nullptr ? link.device->LastError() : QString()};
}

}  // namespace

uint8_t SendCommand(ReaderLink& link, const ReaderCommand& command, ReaderReport& reply) {
  link.ui.ProcessPendingEvents();
  const uint8_t check = command[0] ^ command[1] ^ command[2];
  const ReaderReport frame{kReportId, command[0], command[1], command[2], check};
  // Read only now: the device list may have been rebuilt while events were processed.
  HidDevice* device = link.device;
  if (device == nullptr || !device->SetFeature(frame.data(), kReportLength)) return kUsbSendFailed;
  link.waits.TimedWait(command[0] == kWriteCommand ? kWriteSendWaitMs : kOtherSendWaitMs);
  return WaitReply(link, check, reply);
}

uint8_t WaitReply(ReaderLink& link, uint8_t check, ReaderReport& reply) {
  int polls = 0;
  while (!link.f_do_close_app) {
    link.ui.ProcessPendingEvents();
    // A device freed by a rebuild during a wait is no longer current: each read then fails.
    HidDevice* device = link.device;
    reply[0] = kReportId;
    if (device != nullptr && device->GetFeature(reply.data(), kReportLength) && reply[4] != check) {
      if (reply[1] == kCrcFirst && reply[2] == kCrcSecond) return kUsbCrcError;
      return kUsbSuccess;
    }
    link.waits.TimedWait(kPollWaitMs);
    if (++polls == kMaxPolls) return kUsbNoReply;
  }
  return kUsbUserAbort;
}

TransactionOutcome WriteReaderByte(ReaderLink& link, uint8_t address, uint8_t value) {
  ReaderReport reply{};
  const uint8_t status = SendCommand(link, {kWriteCommand, address, value}, reply);
  return Judge(link, status, address, reply, value);
}

TransactionOutcome ReadReaderByte(ReaderLink& link, uint8_t address, uint8_t& value) {
  ReaderReport reply{};
  value = 0;
  const uint8_t status = SendCommand(link, {kReadCommand, address, 0x00}, reply);
  value = reply[3];
  return Judge(link, status, address, reply, reply[3]);
}

bool ReportTransaction(UserInterface& ui, uint8_t address, const TransactionOutcome& outcome) {
  if (outcome.Succeeded()) {
    ui.SetProgressPosition(address);
    ui.SetStatusVisible(true);
    return true;
  }
  // A reader that answered wrongly is told of while the progress still shows.
  if (outcome.status != kUsbVerifyError) ui.SetStatusVisible(false);
  if (!outcome.message.isEmpty()) ui.ShowError(outcome.message, outcome.detail);
  ui.SetStatusVisible(false);
  return false;
}

void WaitSettle(ReaderLink& link) { link.waits.WaitUnlessClosing(kSettleMs, link.f_do_close_app); }
