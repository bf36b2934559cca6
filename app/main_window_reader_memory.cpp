#include <QAction>
#include <QCoreApplication>
#include <QStringList>

#include "app/application_title.h"
#include "app/clamping_spin_box.h"
#include "app/form_transfer.h"
#include "app/main_window.h"
#include "app/program_preferences.h"
#include "app/radio_group.h"
#include "app/reader_backups.h"
#include "app/reader_memory_menu.h"
#include "app/saved_reader_memory.h"
#include "app/window_sequence_texts.h"
#include "cli/batch_worker.h"
#include "core/message_text.h"
#include "core/user_interface.h"
#include "device/hid_device.h"
#include "protocol/programming.h"
#include "protocol/reader_image.h"
#include "protocol/reader_memory_comparison.h"
#include "protocol/reader_memory_decoder.h"
#include "ui_settings.h"

namespace {

QString LeftOutMessage(const QStringList& left_out) {
  return QCoreApplication::translate(
             "Messages",
             "The reader holds a setup that the window cannot show exactly. It shows the setup "
             "as far as it goes; left out:\r\r%1")
      .arg(left_out.join(QStringLiteral("\r")));
}

// The number boxes keep to 1 to 37: a number the reader holds outside that range is shown as the
// nearer bound.
QStringList NumbersNotShown(Ui::TfrmSettings& ui, const T_setup_data& setup) {
  struct Number {
    QWidget* label;
    ClampingSpinBox* box;
    uint8_t held;
  };
  const Number numbers[] = {
      {ui.StaticText4, ui.seMinChars, setup.min_chars},
      {ui.StaticText3, ui.seMaxChars, setup.max_chars},
      {ui.Label1, ui.seFromPos, setup.from_pos},
      {ui.Label8, ui.seNumofCharsToSend, setup.chars_to_send},
  };
  QStringList not_shown;
  for (const Number& number : numbers) {
    if (number.box->value() == number.held) continue;
    not_shown << QCoreApplication::translate("Messages",
                                             "%1 the reader holds %2, the window shows %3")
                     .arg(number.label->property("text").toString().trimmed(),
                          IsolatedText(QString::number(number.held)),
                          IsolatedText(QString::number(number.box->value())));
  }
  return not_shown;
}

QString ShownValue(const QString& value) {
  return value.isEmpty() ? QCoreApplication::translate("Messages", "(empty)") : IsolatedText(value);
}

// The differing fields, this setup's value first, then the addresses.
QString ComparisonMessage(const ReaderMemoryComparison& comparison) {
  if (comparison.Same())
    return QCoreApplication::translate("Messages", "The reader holds this setup.");
  QStringList lines;
  for (const FieldDifference& field : comparison.fields)
    lines << QCoreApplication::translate("Messages", "%1: this setup %2, the reader %3")
                 .arg(field.name, ShownValue(field.first), ShownValue(field.second));
  QStringList addresses;
  for (const AddressDifference& difference : comparison.addresses)
    addresses << QString::number(difference.address);
  lines << QCoreApplication::translate("Messages", "Memory addresses that differ: %1")
               .arg(IsolatedText(addresses.join(QStringLiteral(", "))));
  return QCoreApplication::translate("Messages",
                                     "The reader holds another setup than this one:\r\r%1")
      .arg(lines.join(QStringLiteral("\r")));
}

// Names the reader a restore would write: its device and, when the kernel knows it, its serial.
QString ReaderToRestore(ReaderProgramming& programming) {
  if (!programming.FindReader() || programming.CurrentDevice() == nullptr)
    return QCoreApplication::translate("Messages", "the attached reader");
  const QString path = programming.CurrentDevice()->Path();
  const QString serial = PhysicalIdentity(path).value(QStringLiteral("serial")).toString();
  if (serial.isEmpty())
    return QCoreApplication::translate("Messages", "the reader %1").arg(IsolatedText(path));
  return QCoreApplication::translate("Messages", "the reader %1 (serial %2)")
      .arg(IsolatedText(path), IsolatedText(serial));
}

}  // namespace

void TfrmSettings::InitReaderMemoryMenu() {
  reader_memory_menu_ = AddReaderMemoryMenu(*ui_->File1, *ui_->Exit1);
  KeepPreviousSetup(KeepPreviousSetupPreference());
  connect(reader_memory_menu_.ReadFromReader1, &QAction::triggered, this,
          [this] { ReadFromReader1Click(); });
  connect(reader_memory_menu_.CompareWithReader1, &QAction::triggered, this,
          [this] { CompareWithReader1Click(); });
  connect(reader_memory_menu_.RestoreReader1, &QAction::triggered, this,
          [this] { RestoreReader1Click(); });
  connect(reader_memory_menu_.KeepPreviousSetup1, &QAction::triggered, this,
          [this](bool keep) { KeepPreviousSetup1Click(keep); });
}

void TfrmSettings::KeepPreviousSetup(bool keep) {
  reader_memory_menu_.KeepPreviousSetup1->setChecked(keep);
  // Off, a run sends exactly its frames: no read comes before the writes.
  programming_->SetBackupFolder(keep ? ReaderBackupFolder() : QString());
}

void TfrmSettings::KeepPreviousSetup1Click(bool keep) {
  KeepPreviousSetup(keep);
  // The choice holds for this run even when it could not be kept for the next.
  const QString problem = StoreKeepPreviousSetupPreference(keep);
  if (!problem.isEmpty()) user_.ShowError(problem);
}

void TfrmSettings::ShowReaderCaption() {
  setWindowTitle(ApplicationTitle() + QStringLiteral(" - ") + tr("Setup read from the reader"));
}

void TfrmSettings::ReadFromReader1Click() {
  if (programming_->ProgrammingBusy()) return;
  if (!AskAboutUnsavedChanges()) return;
  // A memory with unread bytes would show a setup the reader does not hold: the failure has been
  // reported, and the window keeps its setup.
  const bool read = programming_->ReadWholeMemory().Succeeded();
  // The window was closed during the read, which ended there as aborted by the user.
  if (end_after_run_) {
    QCoreApplication::exit(0);
    return;
  }
  if (read) ShowSetupFromReader(DecodeReaderMemory(programming_->ReadBackBuffer()));
}

void TfrmSettings::ShowSetupFromReader(const DecodedReaderMemory& decoded) {
  records_->setup_data = decoded.setup;
  form_transfer_->SetupToForm();
  // A slot of the record holds 255 bytes at most; the window shows the whole text.
  ui_->lblTrack2Preamble->SetSequence(decoded.preamble);
  ui_->lblTrack2Postamble->SetSequence(decoded.postamble);
  setup_from_reader_ = true;
  ShowReaderCaption();
  const uint8_t fixed = decoded.fixed_setup_number;
  if (fixed >= 1 && fixed <= kLastFixedSetupNumber) {
    PredefinedSetup1Click();
    SetupRadioGroup().SetItemIndex(fixed - 1);
  } else {
    Custom1Click();
  }
  QStringList left_out = decoded.problems;
  left_out += NumbersNotShown(*ui_, decoded.setup);
  if (!left_out.isEmpty()) user_.ShowInformation(LeftOutMessage(left_out));
}

void TfrmSettings::CompareWithReader1Click() {
  if (programming_->ProgrammingBusy()) return;
  const int fixed_index = SetupRadioGroup().ItemIndex();
  if (!CustomMode() && fixed_index < 0) {
    user_.ShowError(NoSetupSelectedMessage());
    return;
  }
  FormToSetup();
  // What the Program button would write; a sequence that does not fit is told before any read.
  const BuiltReaderImage built = BuildReaderImage(
      records_->setup_data, CustomMode() ? 0 : static_cast<uint8_t>(fixed_index + 1),
      sequence_texts_->SlotText(kTrack2PreambleSlot),
      sequence_texts_->SlotText(kTrack2PostambleSlot));
  if (!built.outcome.Succeeded()) {
    user_.ShowError(built.outcome.message);
    return;
  }
  const bool read = programming_->ReadWholeMemory().Succeeded();
  if (end_after_run_) {
    QCoreApplication::exit(0);
    return;
  }
  if (read)
    user_.ShowInformation(ComparisonMessage(
        CompareReaderMemories(built.reader_image, programming_->ReadBackBuffer())));
}

void TfrmSettings::RestoreReader1Click() {
  if (programming_->ProgrammingBusy()) return;
  const QString name = user_.AskOpenReaderBackup(ReaderBackupFolder());
  if (name.isEmpty()) return;
  const SavedReaderMemory saved = LoadSavedReaderMemory(name);
  if (!saved.memory) {
    user_.ShowError(saved.problem);
    return;
  }
  if (!user_.AskYesNo(RestoreReaderQuestion(name, ReaderToRestore(*programming_)))) return;
  // The run reports its own outcome, as the Program button's does.
  static_cast<void>(programming_->ProgramImage(*saved.memory));
  if (end_after_run_ && !programming_->ProgrammingBusy()) QCoreApplication::exit(0);
}
