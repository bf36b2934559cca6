#include <QDateTime>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include "app/batch_window.h"
#include "app/main_window.h"
#include "app/program_preferences.h"
#include "app/radio_group.h"
#include "app/reader_backups.h"
#include "core/user_interface.h"
#include "setup/folders.h"
#include "setup/setup_files.h"
#include "ui_settings.h"

namespace {

// $XDG_DATA_HOME/kardivo-setup/logs/batch-<UTC date>.jsonl
QString DefaultBatchLog() {
  return UserDataFolder() +
         QStringLiteral("/kardivo-setup/logs/batch-%1.jsonl")
             .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd")));
}

}  // namespace

void TfrmSettings::SetBatchTool(const QString& program, const QStringList& emulate_values) {
  batch_program_ = program;
  batch_emulate_values_ = emulate_values;
}

BatchWindow* TfrmSettings::Batch() const { return batch_window_; }

// Before the separator above Exit, with a separator of its own after Save As.
void TfrmSettings::AddBatchMenuItem() {
  auto* action = new QAction(tr("Program &Each Reader…"), this);
  action->setObjectName(QStringLiteral("ProgramEachReader1"));
  // It closes the group of the reader items, which are in the menu by now.
  const QList<QAction*> items = ui_->File1->actions();
  ui_->File1->insertAction(
      items.value(items.indexOf(reader_memory_menu_.KeepPreviousSetup1) + 1, nullptr), action);
  connect(action, &QAction::triggered, this, [this] { ProgramEachReader1Click(); });
}

// The batch writes the setup the Program button would: the custom setup as the window shows it,
// or the chosen fixed setup. While the batch window is open, this window's own reader buttons
// are off, so that nothing here talks to a reader of the batch; editing and saving setups go on.
void TfrmSettings::ProgramEachReader1Click() {
  if (batch_window_) {
    batch_window_->raise();
    batch_window_->activateWindow();
    return;
  }
  if (!hid_ctl_) return;
  const int fixed_index = SetupRadioGroup().ItemIndex();
  if (!CustomMode() && fixed_index < 0) {
    user_.ShowError(tr("Choose a fixed setup first, or the custom setup."));
    return;
  }
  FormToSetup();
  BatchWindowOptions options;
  options.program = batch_program_;
  options.emulate_values = batch_emulate_values_;
  options.setup_file = QFileInfo(CurrentSetupFilePath(*records_)).absoluteFilePath();
  if (CustomMode()) {
    options.setup_name = tr("Custom setup (%1)").arg(CurrentSetupFileName(*records_));
  } else {
    options.fixed_setup = fixed_index + 1;
    options.setup_name = tr("Fixed setup %1: %2")
                             .arg(fixed_index + 1)
                             .arg(SetupRadioGroup().Item(fixed_index)->text().remove(u'&'));
  }
  options.log_path = DefaultBatchLog();
  options.backup_folder = ReaderBackupFolder();
  options.keep_previous = KeepPreviousSetupPreference();
  batch_window_ = new BatchWindow(*hid_ctl_, user_, options, records_->setup_data, this);
  batch_window_->setAttribute(Qt::WA_DeleteOnClose);
  EnableReaderControls(false);
  connect(batch_window_, &BatchWindow::Closed, this, [this] { EnableReaderControls(true); });
  batch_window_->show();
}

// The program ends with the batch window, whose runs are then stopped and logged: asked first.
bool TfrmSettings::BatchAllowsClosing() {
  if (!batch_window_ || !batch_window_->RunsUnderWay()) return true;
  return user_.AskYesNo(
      tr("Readers are being programmed.\r\rStop their runs and end the program once they have "
         "ended?"));
}

void TfrmSettings::EnableReaderControls(bool enabled) {
  for (QWidget* button : {static_cast<QWidget*>(ui_->BitBtn1), static_cast<QWidget*>(ui_->Button1)})
    button->setEnabled(enabled);
  for (QAction* item : {reader_memory_menu_.ReadFromReader1, reader_memory_menu_.CompareWithReader1,
                        reader_memory_menu_.RestoreReader1})
    item->setEnabled(enabled);
}
