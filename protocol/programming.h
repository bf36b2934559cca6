#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/message_text.h"
#include "core/outcome.h"
#include "protocol/reader_link.h"
#include "protocol/transactions.h"

class DeviceList;
class HidDevice;
class SequenceTexts;
class UserInterface;
class Waits;

enum class ProgrammingStatus {
  Done,
  AlreadyRunning,     // a run was under way: nothing happened
  NoSetupChosen,      // fixed mode with no fixed setup chosen
  ReaderNotFound,     // no reader selected (not found, not accessible, or the user cancelled)
  ImageNotBuilt,      // a sequence did not fit
  TransactionFailed,  // FailedStatus() tells how
};
// How a programming run (or a read of the reader's memory) ended. The message is what went
// wrong, as the user has been told (for a reader not found: why no reader could be used); the
// detail is the device's own reason for a failed transaction.
using ProgrammingOutcome = Outcome<ProgrammingStatus>;

// The run's messages, in the user's language.
inline QString CompletedMessage() {
  return PaddedMessage(QT_TRANSLATE_NOOP("Messages", "USB Kardivo III programming completed ok."),
                       26);
}
inline QString NoSetupSelectedMessage() {
  return QCoreApplication::translate("Messages", "No Setup selected !! לא נבחרה אף הגדרה");
}
inline QString ConnectReaderPrompt() {
  return PaddedMessage(
      QT_TRANSLATE_NOOP("Messages",
                        "Make sure USB Kardivo III is connected, \rand press OK to start "
                        "programming..."),
      20);
}
inline QString ReaderNotFoundPrompt() {
  return QCoreApplication::translate(
      "Messages",
      "USB Kardivo III not found.\r\rConnect USB Kardivo III to USB Port and try again.");
}

// What a programming run uses besides the device list: the user it asks and reports to, the waits
// of its transactions, and where it reads the sequences' texts.
struct ProgrammingContext {
  UserInterface& ui;
  Waits& waits;
  const SequenceTexts& sequence_texts;
};

// Finding the reader in the device list and programming it: the search with its prompts, the
// programming run, the image write and the read of the reader's memory. Everything runs on the
// user-interface thread. The run asks the user questions as it goes, so it shows the messages of
// the steps below it (which report them) through the context's user interface.
class ReaderProgramming {
 public:
  // form_to_setup copies the setup the user sees into the setup record before each run.
  ReaderProgramming(DeviceList& list, ProgrammingContext context,
                    std::function<void()> form_to_setup);
  ReaderProgramming(const ReaderProgramming&) = delete;
  ReaderProgramming& operator=(const ReaderProgramming&) = delete;
  ~ReaderProgramming();

  // The device the transactions talk to; none when nothing is selected.
  HidDevice* CurrentDevice() const { return link_.device; }

  // The selection step: the selected entry's device becomes the current device, its access
  // probed when it is the reader; with nothing selected there is no current device.
  void DevListBoxClick();
  // Whether the current device is the reader; leaves its feature report length minus one in
  // str_info_usb as hexadecimal.
  bool IsReaderDevice();
  // Walks the list from its first entry to the first reader, which it leaves selected and
  // current.
  bool FindReader();
  // The search, with up to four prompts to connect the reader.
  bool ConfirmReaderPresent();

  // The Program button: the fixed-setup number from the custom mode or from the chosen fixed
  // setup (-1 for none), then the run. Does nothing while a run is under way.
  ProgrammingOutcome ProgramButton(int setup_item_index);
  // One programming run: search, copy of the setup, settle pause, image write, completion report.
  ProgrammingOutcome StartProgramming();
  // Reads the reader's 105 bytes into the read-back buffer; a failed read is reported and the
  // next address is read all the same.
  ProgrammingOutcome ReadReaderMemory();

  // The status of the first failed transaction of the last write or read.
  uint8_t FailedStatus() const { return first_failure_.status; }

 private:
  ProgrammingOutcome WriteImage();
  // Shows the transaction's progress or failure; the first failure of a write or read is kept.
  bool Report(uint8_t address, const TransactionOutcome& outcome);
  ProgrammingOutcome TransactionFailure() const;
  ProgrammingOutcome ReaderNotFound() const;
  // Builds the image, finds the reader and sets the progress up before the first transaction;
  // the outcome when the transfer cannot start.
  std::optional<ProgrammingOutcome> PrepareTransfer();
  // The reader found by the search, when this user may open it.
  bool ReaderUsable();

  DeviceList& list_;
  const SequenceTexts& sequence_texts_;
  ReaderLink link_;
  std::function<void()> form_to_setup_;
  TransactionOutcome first_failure_;
  // Why the reader found by the last search may not be used; empty when it may, or when none was
  // found.
  QString access_problem_;
};
