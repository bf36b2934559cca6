#include "protocol/transactions.h"

#include <QCoreApplication>
#include <QString>

#include "core/hex_text.h"
#include "core/message_text.h"
#include "core/user_interface.h"
#include "device/hid_device.h"
#include "protocol/waits.h"

namespace {

constexpr int kWriteSendWaitMs = 100;
constexpr int kOtherSendWaitMs = 10;
constexpr int kPollWaitMs = 250;
constexpr int kMaxPolls = 10;
constexpr int kSettleMs = 800;

}  // namespace

QString VerifyMessage(uint8_t address, uint8_t first, uint8_t second) {
  return QCoreApplication::translate(
             "Messages",
             "Verify error in data write to USB Kardivo III\r\rMemory %1 Written%2 Read=%3")
      .arg(IsolatedText(QString::number(address)), IsolatedText(HexByte(first)),
           IsolatedText(HexByte(second)));
}

QString FailureMessage(uint8_t status, uint8_t address) {
  switch (status) {
    case kUsbCrcError:
      return QCoreApplication::translate("Messages",
                                         "CRC Error in data to USB Kardivo III! Check connection.");
    case kUsbNoReply:
      return QCoreApplication::translate(
                 "Messages",
                 "Error receiving data from USB Kardivo III Memory #%1 !!\r\r  Check connection.")
          .arg(IsolatedText(QString::number(address)));
    case kUsbUserAbort:
      return QCoreApplication::translate("Messages",
                                         "User Abort!! Not all data was programmed !!!");
    case kUsbSendFailed:
      return QCoreApplication::translate(
          "Messages", "Error sending data to USB Kardivo III !! Check connection.");
    default:
      return {};
  }
}

namespace {

// The judgement shared by writes and reads; verify_second is the last value of the verify
// message's detail line. A refused frame and a reply that never came carry the device's own
// reason.
TransactionOutcome Judge(const ReaderLink& link, uint8_t status, uint8_t address,
                         const ReaderReport& reply, uint8_t verify_second) {
  if (status == kUsbSuccess && reply[1] != kAnswerDone) {
    return {kUsbVerifyError, VerifyMessage(address, reply[2], verify_second)};
  }
  const bool device_failed = status == kUsbSendFailed || status == kUsbNoReply;
  return {status, FailureMessage(status, address),
          device_failed && link.device != nullptr ? link.device->LastError() : QString()};
}

}  // namespace

uint8_t SendCommand(ReaderLink& link, const ReaderCommand& command, ReaderReport& reply) {
  link.ui.ProcessPendingEvents();
  const uint8_t check = FrameCheck(command[0], command[1], command[2]);
  const ReaderReport frame{kReaderReportId, command[0], command[1], command[2], check};
  // Read only now: the device list may have been rebuilt while events were processed.
  HidDevice* device = link.device;
  if (device == nullptr || !device->SetFeature(frame.data(), kReaderReportLength))
    return kUsbSendFailed;
  link.waits.TimedWait(command[0] == kWriteCommand ? kWriteSendWaitMs : kOtherSendWaitMs);
  return WaitReply(link, check, reply);
}

uint8_t WaitReply(ReaderLink& link, uint8_t check, ReaderReport& reply) {
  int polls = 0;
  while (!link.f_do_close_app) {
    link.ui.ProcessPendingEvents();
    // A device freed by a rebuild during a wait is no longer current: each read then fails.
    HidDevice* device = link.device;
    reply[0] = kReaderReportId;
    if (device != nullptr && device->GetFeature(reply.data(), kReaderReportLength) &&
        reply[4] != check) {
      if (reply[1] == kAnswerCrcFirst && reply[2] == kAnswerCrcSecond) return kUsbCrcError;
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
  TransactionOutcome outcome = Judge(link, status, address, reply, reply[3]);
  // A read stopped by the user has written nothing: it must not say that data went unprogrammed.
  if (outcome.status == kUsbUserAbort)
    outcome.message =
        QCoreApplication::translate("Messages", "User Abort!! The reader's memory was not read.");
  return outcome;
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
