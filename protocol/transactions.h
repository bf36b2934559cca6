#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "core/outcome.h"
#include "protocol/reader_frame.h"
#include "protocol/reader_link.h"

class UserInterface;

// One transaction moves one byte of reader memory: a 5-byte command frame goes out as a feature
// report of the link's device, and the reader's feature report is polled until its answer shows.
// A transaction returns its status (a value of last_usb_error) with the message for the user.

// [letter, address, data]
using ReaderCommand = std::array<uint8_t, 3>;

// Values of last_usb_error.
inline constexpr uint8_t kUsbSuccess = 0;
inline constexpr uint8_t kUsbCrcError = 1;
inline constexpr uint8_t kUsbVerifyError = 2;
inline constexpr uint8_t kUsbNoReply = 3;
inline constexpr uint8_t kUsbUserAbort = 4;
inline constexpr uint8_t kUsbSendFailed = 5;

// The status is a value of last_usb_error; the message is empty on success.
using TransactionOutcome = Outcome<uint8_t>;

// Sends the frame and waits for the reader's new answer, left in reply. kUsbSuccess when one
// other than the "EC" answer arrived.
uint8_t SendCommand(ReaderLink& link, const ReaderCommand& command, ReaderReport& reply);
// Polls the reader's report until it answers the frame whose check byte is given; ends as aborted
// by the user once the link's f_do_close_app is set.
uint8_t WaitReply(ReaderLink& link, uint8_t check, ReaderReport& reply);

TransactionOutcome WriteReaderByte(ReaderLink& link, uint8_t address, uint8_t value);
// value gets reply byte 3 whatever the outcome (0 when nothing came back).
TransactionOutcome ReadReaderByte(ReaderLink& link, uint8_t address, uint8_t& value);

// What the user is told, in the user's language, of a reader that did not confirm the byte at
// `address` (`first` and `second` are shown after "Written" and "Read="), and of the other failed
// statuses (empty for success).
QString VerifyMessage(uint8_t address, uint8_t first, uint8_t second);
QString FailureMessage(uint8_t status, uint8_t address);

// What the status window and the user see of a transaction: its progress at the address, or its
// failure. True when it succeeded.
bool ReportTransaction(UserInterface& ui, uint8_t address, const TransactionOutcome& outcome);

// The pause before programming; ends early when the link's f_do_close_app is set.
void WaitSettle(ReaderLink& link);
