#include <QFileInfo>
#include <memory>

#include "app/file_questions.h"
#include "app/form_transfer.h"
#include "app/main_window.h"
#include "core/user_interface.h"
#include "setup/program_state.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"

namespace {

QString AbsoluteCurrentSetupFilePath() {
  return QFileInfo(CurrentSetupFilePath()).absoluteFilePath();
}

}  // namespace

void TfrmSettings::New1Click() {
  if (!AskAboutUnsavedChanges()) return;
  StringToShortStr(kDefaultSetupFileName, State().general_settings.setup_file_name);
  SetDefaultSetup();
  SetupToForm();
}

void TfrmSettings::Open1Click() {
  if (!AskAboutUnsavedChanges()) return;
  const QString name = user_.AskOpenSetupFile();
  if (name.isEmpty()) return;
  // A refused or rejected file changes nothing: window, record and name stay as they were.
  if (!Report(OpenSetupFile(name))) return;
  rejected_setup_file_.clear();
  SetupToForm();
}

bool TfrmSettings::Save1Click() {
  FormToSetup();
  if (!rejected_setup_file_.isEmpty() && rejected_setup_file_ == AbsoluteCurrentSetupFilePath()) {
    if (!user_.AskYesNo(ReplaceRejectedFileQuestion(CurrentSetupFileName()))) return SaveAs1Click();
    rejected_setup_file_.clear();
  }
  return Report(SaveSetupFile());
}

bool TfrmSettings::SaveAs1Click() {
  FormToSetup();
  const QString name = user_.AskSaveSetupFile();
  if (name.isEmpty()) return false;
  if (!Report(SaveSetupFileAs(name))) return false;
  rejected_setup_file_.clear();
  form_transfer_->ShowSetupCaption();
  return true;
}

void TfrmSettings::ReportSetupFileLoad(const FileOutcome& loaded) {
  Report(loaded);
  // A file that is there but was not loaded holds something other than the window's setup.
  const bool file_not_loaded =
      loaded.status == FileStatus::Rejected ||
      (loaded.status == FileStatus::Refused && QFileInfo::exists(CurrentSetupFilePath()));
  if (file_not_loaded) rejected_setup_file_ = AbsoluteCurrentSetupFilePath();
}

bool TfrmSettings::HasUnsavedChanges() {
  auto would_save = std::make_unique<T_setup_data>(State().setup_data);
  form_transfer_->FormToSetup(*would_save);
  return !CurrentSetupFileHolds(*would_save);
}

bool TfrmSettings::AskAboutUnsavedChanges() {
  if (!HasUnsavedChanges()) return true;
  switch (user_.AskSaveChanges(SaveChangesQuestion(CurrentSetupFileName()))) {
    case UserInterface::SaveChangesAnswer::Save:
      return Save1Click();
    case UserInterface::SaveChangesAnswer::Discard:
      return true;
    case UserInterface::SaveChangesAnswer::Cancel:
      break;
  }
  return false;
}
