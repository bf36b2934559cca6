#include <QAction>
#include <QCoreApplication>

#include "app/application_title.h"
#include "app/main_window.h"
#include "app/program_preferences.h"
#include "app/reader_backups.h"
#include "app/reader_memory_menu.h"
#include "core/user_interface.h"
#include "protocol/programming.h"
#include "ui_settings.h"

void TfrmSettings::InitReaderMemoryMenu() {
  reader_memory_menu_ = AddReaderMemoryMenu(*ui_->File1, *ui_->Exit1);
  reader_memory_menu_.KeepPreviousSetup1->setChecked(KeepPreviousSetupPreference());
  connect(reader_memory_menu_.ReadFromReader1, &QAction::triggered, this,
          [this] { ReadFromReader1Click(); });
  connect(reader_memory_menu_.RestoreReader1, &QAction::triggered, this,
          [this] { RestoreReader1Click(); });
  connect(reader_memory_menu_.KeepPreviousSetup1, &QAction::triggered, this,
          [this](bool keep) { KeepPreviousSetup1Click(keep); });
}

void TfrmSettings::KeepPreviousSetup1Click(bool keep) {
  reader_memory_menu_.KeepPreviousSetup1->setChecked(keep);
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
}

void TfrmSettings::RestoreReader1Click() {
  if (programming_->ProgrammingBusy()) return;
  const QString name = user_.AskOpenReaderBackup(ReaderBackupFolder());
  if (name.isEmpty()) return;
}
