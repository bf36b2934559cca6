#include "protocol/programming.h"

#include <QCoreApplication>
#include <QDateTime>

#include "core/user_interface.h"
#include "device/device_identity.h"
#include "device/device_list.h"
#include "device/hid_device.h"
#include "keys/sequence_encoder.h"
#include "keys/sequence_texts.h"
#include "protocol/reader_image.h"
#include "protocol/transactions.h"

namespace {

constexpr int kSearchTries = 4;
constexpr int kLastAddress = kReaderMemorySize - 1;

QString BackupNotWrittenMessage(const QString& why) {
  return QCoreApplication::translate("Messages",
                                     "The reader's setup could not be kept, so nothing was "
                                     "written to it.\r\r%1")
      .arg(why);
}

// The status window says "reading" for as long as a read of the reader's memory lasts.
class ReadingStatus {
 public:
  explicit ReadingStatus(UserInterface& ui) : ui_(ui) { ui_.SetStatusReading(true); }
  ~ReadingStatus() { ui_.SetStatusReading(false); }
  ReadingStatus(const ReadingStatus&) = delete;
  ReadingStatus& operator=(const ReadingStatus&) = delete;

 private:
  UserInterface& ui_;
};

QString AccessRefusedPrompt(const QString& open_error) {
  return QCoreApplication::translate("Messages", "%1\r\rPress OK to try again.").arg(open_error);
}

// The busy flag is cleared however the run ends, an exception included.
class BusyFlag {
 public:
  explicit BusyFlag(uint8_t& programming_busy) : programming_busy_(programming_busy) {
    programming_busy_ = 1;
  }
  ~BusyFlag() { programming_busy_ = 0; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

 private:
  uint8_t& programming_busy_;
};

}  // namespace

ReaderProgramming::ReaderProgramming(DeviceList& list, ProgrammingContext context,
                                     const T_setup_data& setup_data,
                                     std::function<void()> form_to_setup)
    : list_(list),
      sequence_texts_(context.sequence_texts),
      setup_data_(setup_data),
      link_{context.ui, context.waits},
      form_to_setup_(std::move(form_to_setup)) {
  // Transactions read the current device after every wait: it must never name a freed object.
  list_.SetOnFreeing([this](const HidDevice& device) {
    if (link_.device == &device) link_.device = nullptr;
  });
}

ReaderProgramming::~ReaderProgramming() { list_.SetOnFreeing({}); }

void ReaderProgramming::SelectListedDevice() {
  link_.device = nullptr;
  if (list_.Count() > 0 && list_.ItemIndex() >= 0) {
    link_.device = list_.Device(list_.ItemIndex());
    // Access may have changed since the listing. A probe opens the node: only the reader gets
    // one, not every device the search passes over.
    HidDevice& device = *link_.device;
    if (LooksLikeReader(DeviceName(device), device.FeatureReportByteLength())) device.ProbeAccess();
  }
}

bool ReaderProgramming::IsReaderDevice() {
  const HidDevice* device = link_.device;
  if (device == nullptr) return false;
  const int length = device->FeatureReportByteLength();
  if (length == 0) return false;
  return LooksLikeReader(DeviceName(*device), length);
}

// The count is not cut to 8 bits: with 256 devices or more the reader is still found.
bool ReaderProgramming::FindReader() {
  const int count = list_.Count();
  if (count == 0) return false;
  list_.SetItemIndex(0);
  int expected = 0;
  SelectListedDevice();
  for (;;) {
    const int selected = list_.ItemIndex();
    // A rebuild meanwhile, or a step past the last entry, leaves no selection.
    if (selected >= count || selected != expected) return false;
    if (IsReaderDevice()) return true;
    expected = selected + 1;
    list_.SetItemIndex(selected + 1);
    SelectListedDevice();
  }
}

bool ReaderProgramming::ReaderUsable() {
  access_problem_.clear();
  if (!FindReader()) return false;
  const HidDevice& reader = *link_.device;
  if (reader.CanOpen()) return true;
  access_problem_ = reader.OpenError();
  return false;
}

bool ReaderProgramming::ConfirmReaderPresent() {
  UserInterface& ui = link_.ui;
  for (int attempt = 1;; ++attempt) {
    if (ReaderUsable()) return true;
    ui.SetStatusVisible(false);
    // A reader this user may not open is not "not found": say why, and how to mend it.
    const QString prompt = !access_problem_.isEmpty() ? AccessRefusedPrompt(access_problem_)
                           : attempt == 1             ? ConnectReaderPrompt()
                                                      : ReaderNotFoundPrompt();
    if (!ui.AskOkCancel(prompt)) return false;
    if (attempt == kSearchTries) return false;
  }
}

ProgrammingOutcome ReaderProgramming::ProgramChosenSetup(bool custom_mode, int setup_item_index) {
  // A press during a run must not change the fixed-setup number that run writes.
  if (programming_busy_ != 0) return {ProgrammingStatus::AlreadyRunning, {}};
  if (custom_mode) {
    fixed_setup_number_ = 0;
  } else if (setup_item_index < 0) {
    link_.ui.ShowError(NoSetupSelectedMessage());
    return {ProgrammingStatus::NoSetupChosen, NoSetupSelectedMessage()};
  } else {
    fixed_setup_number_ = static_cast<uint8_t>(setup_item_index + 1);
  }
  return StartProgramming();
}

ProgrammingOutcome ReaderProgramming::StartProgramming() { return Program(nullptr); }

ProgrammingOutcome ReaderProgramming::ProgramImage(const T_reader_image& image) {
  return Program(&image);
}

ProgrammingOutcome ReaderProgramming::Program(const T_reader_image* given) {
  if (programming_busy_ != 0) return {ProgrammingStatus::AlreadyRunning, {}};
  const BusyFlag busy(programming_busy_);
  last_backup_ = {};
  if (!ConfirmReaderPresent()) return ReaderNotFound();
  form_to_setup_();
  WaitSettle(link_);
  ProgrammingOutcome outcome = WriteImage(given);
  if (outcome.Succeeded()) {
    link_.ui.Beep();
    if (last_backup_.path.isEmpty())
      link_.ui.ShowInformation(CompletedMessage());
    else
      link_.ui.ShowCompletion(CompletedMessage(), last_backup_.path);
  }
  return outcome;
}

bool ReaderProgramming::Report(uint8_t address, const TransactionOutcome& outcome) {
  if (ReportTransaction(link_.ui, address, outcome)) return true;
  if (first_failure_.Succeeded()) first_failure_ = outcome;
  return false;
}

ProgrammingOutcome ReaderProgramming::TransactionFailure() const {
  return {ProgrammingStatus::TransactionFailed, first_failure_.message, first_failure_.detail};
}

ProgrammingOutcome ReaderProgramming::ReaderNotFound() const {
  return {ProgrammingStatus::ReaderNotFound,
          access_problem_.isEmpty() ? ReaderNotFoundPrompt() : access_problem_};
}

std::optional<ProgrammingOutcome> ReaderProgramming::PrepareTransfer(const T_reader_image* given) {
  first_failure_ = {};
  ClearReadBackBuffer(read_back_buffer_);
  if (given != nullptr) {
    reader_image_ = *given;
  } else {
    BuiltReaderImage built = BuildReaderImage(setup_data_, fixed_setup_number_,
                                              sequence_texts_.SlotText(kTrack2PreambleSlot),
                                              sequence_texts_.SlotText(kTrack2PostambleSlot));
    // The image is kept as far as it was built, as the run last left it.
    reader_image_ = built.reader_image;
    if (!built.outcome.Succeeded()) {
      link_.ui.ShowError(built.outcome.message);
      return ProgrammingOutcome{ProgrammingStatus::ImageNotBuilt, built.outcome.message};
    }
  }
  if (!ConfirmReaderPresent()) return ReaderNotFound();
  UserInterface& ui = link_.ui;
  ui.SetProgressMaximum(kLastAddress);
  ui.SetProgressPosition(1);
  return std::nullopt;
}

ProgrammingOutcome ReaderProgramming::WriteImage(const T_reader_image* given) {
  if (const auto refused = PrepareTransfer(given)) return *refused;
  if (ProgrammingOutcome kept = KeepPreviousMemory(); !kept.Succeeded()) return kept;
  const T_reader_image& image = reader_image_;
  for (int address = 0; address <= kLastAddress; ++address) {
    const auto byte_address = static_cast<uint8_t>(address);
    if (!Report(byte_address, WriteReaderByte(link_, byte_address, image[address])))
      return TransactionFailure();
  }
  if (!Report(kClosingAddress, WriteReaderByte(link_, kClosingAddress, 0x00)))
    return TransactionFailure();
  link_.ui.SetStatusVisible(false);
  return {};
}

void ReaderProgramming::ReadAllBytes() {
  for (int address = 0; address <= kLastAddress; ++address) {
    uint8_t value = 0;
    const auto byte_address = static_cast<uint8_t>(address);
    const TransactionOutcome read = ReadReaderByte(link_, byte_address, value);
    read_back_buffer_[address] = value;
    Report(byte_address, read);
  }
}

ProgrammingOutcome ReaderProgramming::ReadReaderMemory() {
  const ReadingStatus reading(link_.ui);
  if (const auto refused = PrepareTransfer()) return *refused;
  ReadAllBytes();
  link_.ui.SetStatusVisible(false);
  return first_failure_.Succeeded() ? ProgrammingOutcome{} : TransactionFailure();
}

bool ReaderProgramming::ReadBytesUntilFailure() {
  for (int address = 0; address <= kLastAddress; ++address) {
    uint8_t value = 0;
    const auto byte_address = static_cast<uint8_t>(address);
    const TransactionOutcome read = ReadReaderByte(link_, byte_address, value);
    read_back_buffer_[address] = value;
    if (!Report(byte_address, read)) return false;
  }
  return true;
}

ProgrammingOutcome ReaderProgramming::ReadWholeMemory() {
  if (programming_busy_ != 0) return {ProgrammingStatus::AlreadyRunning, {}};
  const BusyFlag busy(programming_busy_);
  const ReadingStatus reading(link_.ui);
  first_failure_ = {};
  ClearReadBackBuffer(read_back_buffer_);
  if (!ConfirmReaderPresent()) return ReaderNotFound();
  UserInterface& ui = link_.ui;
  ui.SetProgressMaximum(kLastAddress);
  ui.SetProgressPosition(1);
  // A read that failed has hidden the status window; the reader is not asked again, as every
  // further read would fail and be reported alike.
  if (!ReadBytesUntilFailure()) return TransactionFailure();
  ui.SetStatusVisible(false);
  return {};
}

ProgrammingOutcome ReaderProgramming::KeepPreviousMemory() {
  if (backup_folder_.isEmpty()) return {};
  // A memory with unread bytes in it is no backup: the reader keeps what it has.
  if (!ReadBytesUntilFailure()) return TransactionFailure();
  const QString reader = link_.device != nullptr ? link_.device->Path() : QString();
  const KeptBackup kept = WriteReaderMemoryBackup(
      backup_folder_, ReaderBackupName(reader), read_back_buffer_, QDateTime::currentDateTimeUtc());
  if (!kept.outcome.Succeeded()) {
    const QString message = BackupNotWrittenMessage(kept.outcome.message);
    link_.ui.SetStatusVisible(false);
    link_.ui.ShowError(message);
    return {ProgrammingStatus::BackupNotWritten, message, kept.outcome.detail};
  }
  last_backup_ = kept.backup;
  // The writes count the progress from the start again.
  link_.ui.SetProgressPosition(1);
  return {};
}
