#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/message_text.h"
#include "core/outcome.h"
#include "protocol/reader_frame.h"
#include "protocol/reader_link.h"
#include "protocol/reader_memory_backup.h"
#include "protocol/transactions.h"
#include "setup/records.h"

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
  BackupNotWritten,   // the reader's memory was read but could not be kept: nothing was written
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
  // The image is built from setup_data, the owner's setup record; form_to_setup copies the setup
  // the user sees into it before each run.
  ReaderProgramming(DeviceList& list, ProgrammingContext context, const T_setup_data& setup_data,
                    std::function<void()> form_to_setup);
  ReaderProgramming(const ReaderProgramming&) = delete;
  ReaderProgramming& operator=(const ReaderProgramming&) = delete;
  ~ReaderProgramming();

  // The device the transactions talk to; none when nothing is selected.
  HidDevice* CurrentDevice() const { return link_.device; }
  // The link of the transactions; the window's close and the tool's signals set its abort request.
  ReaderLink& Link() { return link_; }

  // Whether a run is under way.
  bool ProgrammingBusy() const { return programming_busy_ != 0; }
  // The fixed-setup number of the last run: 0 for the custom setup, 1 to 11 for a fixed setup.
  uint8_t FixedSetupNumber() const { return fixed_setup_number_; }
  // The image last built, and what the last read of the reader's memory left.
  const T_reader_image& ReaderImage() const { return reader_image_; }
  const T_reader_image& ReadBackBuffer() const { return read_back_buffer_; }
  // The fixed-setup number the next image is built with, for a read that checks what a run wrote.
  void SetFixedSetupNumber(uint8_t fixed_setup_number) { fixed_setup_number_ = fixed_setup_number; }

  // The selection step: the selected entry's device becomes the current device, its access
  // probed when it is the reader; with nothing selected there is no current device.
  void SelectListedDevice();
  // Whether the current device is the reader.
  bool IsReaderDevice();
  // Walks the list from its first entry to the first reader, which it leaves selected and
  // current.
  bool FindReader();
  // The search, with up to four prompts to connect the reader.
  bool ConfirmReaderPresent();

  // The fixed-setup number from the custom mode or from the chosen fixed setup (-1 for none), then
  // the run. Does nothing while a run is under way.
  ProgrammingOutcome ProgramChosenSetup(bool custom_mode, int setup_item_index);
  // One programming run: search, copy of the setup, settle pause, image write, completion report.
  ProgrammingOutcome StartProgramming();
  // A run like StartProgramming that writes this image byte for byte (a memory read back
  // earlier) instead of one built from the setup; the fixed-setup number is left as it is.
  ProgrammingOutcome ProgramImage(const T_reader_image& image);

  // With a folder, every run keeps the reader's memory before its first write: it reads the 105
  // bytes (into the read-back buffer) and writes them to a new file in the folder
  // (WriteReaderMemoryBackup, named after ReaderBackupName of the reader's path). When the read
  // or the file fails, the run ends there and nothing is written to the reader. Empty: off.
  void SetBackupFolder(const QString& folder) { backup_folder_ = folder; }
  // The backup the last run kept; empty path when it kept none.
  const ReaderMemoryBackup& LastBackup() const { return last_backup_; }
  // Reads the reader's 105 bytes into the read-back buffer; a failed read is reported and the
  // next address is read all the same.
  ProgrammingOutcome ReadReaderMemory();

  // The status of the first failed transaction of the last write or read.
  uint8_t FailedStatus() const { return first_failure_.status; }

 private:
  // Writes the image given, or else one built from the setup.
  ProgrammingOutcome WriteImage(const T_reader_image* given);
  // Reads the reader's memory and keeps it in the backup folder, when there is one.
  ProgrammingOutcome KeepPreviousMemory();
  ProgrammingOutcome Program(const T_reader_image* given);
  // Shows the transaction's progress or failure; the first failure of a write or read is kept.
  bool Report(uint8_t address, const TransactionOutcome& outcome);
  ProgrammingOutcome TransactionFailure() const;
  ProgrammingOutcome ReaderNotFound() const;
  // Builds the image, finds the reader and sets the progress up before the first transaction;
  // the outcome when the transfer cannot start.
  std::optional<ProgrammingOutcome> PrepareTransfer(const T_reader_image* given = nullptr);
  // Reads all 105 bytes into the read-back buffer; the first failure is kept.
  void ReadAllBytes();
  // The reader found by the search, when this user may open it.
  bool ReaderUsable();

  DeviceList& list_;
  const SequenceTexts& sequence_texts_;
  const T_setup_data& setup_data_;
  ReaderLink link_;
  std::function<void()> form_to_setup_;
  uint8_t programming_busy_ = 0;
  uint8_t fixed_setup_number_ = 0;
  T_reader_image reader_image_{};
  T_reader_image read_back_buffer_{};
  TransactionOutcome first_failure_;
  // Why the reader found by the last search may not be used; empty when it may, or when none was
  // found.
  QString access_problem_;
  QString backup_folder_;
  ReaderMemoryBackup last_backup_;
};
