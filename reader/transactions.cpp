/*
 * Moves one byte of reader memory per transaction. The write and read functions build a command,
 * SendCommand frames and sends it, WaitReply polls for the answer, and JudgeTransaction turns the
 * result into progress or an error box. The status travels in last_usb_error of the program state
 * beside the bool results, so a new transaction overwrites the status of the one before. Other
 * handlers can run while events are processed, so the current device and the close flag are
 * fetched afresh.
 */
#include "reader/transactions.h"

#include <QString>

#include "app/user_interface.h"
#include "reader/hex_text.h"
#include "reader/hid_device.h"
#include "reader/timer_waits.h"
#include "setup/program_state.h"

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

uint8_t& LastUsbError() { return State().global_vars.last_usb_error; }

QString VerifyMessage(uint8_t address, uint8_t first, uint8_t second) {
  return QStringLiteral("Verify error in data write to USB Kardivo III\r\r") +
         QStringLiteral("Memory ") + QString::number(address) + QStringLiteral(" Written") +
         HexByte(first) + QStringLiteral(" Read=") + HexByte(second);
}

void ShowFailureMessage(uint8_t status, uint8_t address) {
  UserInterface& ui = *State().ui;
  switch (status) {
    case kUsbCrcError:
      ui.ShowError(QStringLiteral("CRC Error in data to USB Kardivo III! Check connection."));
      break;
    case kUsbNoReply:
      ui.ShowError(QStringLiteral("Error receiving data from USB Kardivo III Memory #") +
                   QString::number(address) + QStringLiteral(" !!\r\r  Check connection."));
      break;
    case kUsbUserAbort:
      ui.ShowError(QStringLiteral("User Abort!! Not all data was programmed !!!"));
      break;
    case kUsbSendFailed:
      ui.ShowError(QStringLiteral("Error sending data to USB Kardivo III !! Check connection."));
      break;
    default:
      break;
  }
}

// The judgement shared by writes and reads; verify_second is the last value of the verify
// message's detail line.
bool JudgeTransaction(bool ok, uint8_t address, const ReaderReport& reply, uint8_t verify_second) {
  UserInterface& ui = *State().ui;
  // After a failed send or poll the status window goes before the error box shows. A verify error
  // is found only below, so there the window stays until ShowError returns.
  if (LastUsbError() != kUsbSuccess || !ok) ui.SetStatusVisible(false);
  if (LastUsbError() == kUsbSuccess) {
    if (reply[1] != kConfirmed) {
      LastUsbError() = kUsbVerifyError;
      ui.ShowError(VerifyMessage(address, reply[2], verify_second));
    }
  } else {
    ShowFailureMessage(LastUsbError(), address);
  }
  if (LastUsbError() != kUsbSuccess || !ok) {
    ui.SetStatusVisible(false);
    return false;
  }
  ui.SetProgressPosition(address);
  ui.SetStatusVisible(true);
  return true;
}

}  // namespace

bool SendCommand(const ReaderCommand& command, ReaderReport& reply) {
  State().global_vars.usb_key_pressed = 0;
  State().ui->ProcessPendingEvents();
  // The check byte is the XOR of the three command bytes: 0x10, 0x05 and 0x41 give 0x54.
  const uint8_t check = command[0] ^ command[1] ^ command[2];
  const ReaderReport frame{kReportId, command[0], command[1], command[2], check};
  // Set ahead so that the early return below reports a failed send; once the frame is out,
  // WaitReply sets the status on every path.
  LastUsbError() = kUsbSendFailed;
  // Read only now: the device list may have been rebuilt while events were processed.
  HidDevice* device = State().current_device;
  if (device == nullptr || !device->SetFeature(frame.data(), kReportLength)) return false;
  ActiveWaits().TimedWait(command[0] == kWriteCommand ? kWriteSendWaitMs : kOtherSendWaitMs);
  if (!WaitReply(check, reply)) return false;
  LastUsbError() = kUsbSuccess;
  return true;
}

bool WaitReply(uint8_t check, ReaderReport& reply) {
  int polls = 0;
  while (!State().global_vars.f_do_close_app) {
    State().ui->ProcessPendingEvents();
    // A device freed by a rebuild during a wait is no longer current: each read then fails.
    HidDevice* device = State().current_device;
    reply[0] = kReportId;
    // A byte 4 equal to the sent check byte counts as no new answer yet, and polling goes on; the
    // other bytes are looked at only once it differs.
    if (device != nullptr && device->GetFeature(reply.data(), kReportLength) && reply[4] != check) {
      if (reply[1] == kCrcFirst && reply[2] == kCrcSecond) {
        LastUsbError() = kUsbCrcError;
        return false;
      }
      LastUsbError() = kUsbSuccess;
      return true;
    }
    ActiveWaits().TimedWait(kPollWaitMs);
    // Ten polls without an answer, each followed by a 250 ms wait, give up after about 2.5
    // seconds.
    if (++polls == kMaxPolls) {
      LastUsbError() = kUsbNoReply;
      return false;
    }
  }
  LastUsbError() = kUsbUserAbort;
  return false;
}

bool WriteReaderByte(uint8_t address, uint8_t value) {
  ReaderReport reply{};
  const bool ok = SendCommand({kWriteCommand, address, value}, reply);
  return JudgeTransaction(ok, address, reply, value);
}

bool ReadReaderByte(uint8_t address, uint8_t& value) {
  ReaderReport reply{};
  value = 0;
  const bool ok = SendCommand({kReadCommand, address, 0x00}, reply);
  // Copied before the judgement, so it is set on failure too. Callers must go by the return value,
  // as 0 can also be real data.
  value = reply[3];
  return JudgeTransaction(ok, address, reply, reply[3]);
}

void WaitSettle() { ActiveWaits().WaitUnlessClosing(kSettleMs); }
