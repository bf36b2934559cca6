#include "app/form_transfer.h"
#include "app/main_window.h"
#include "core/user_interface.h"
#include "setup/program_state.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"

void TfrmSettings::New1Click() {
  StringToShortStr(kDefaultSetupFileName, State().general_settings.setup_file_name);
  SetDefaultSetup();
  SetupToForm();
}

void TfrmSettings::Open1Click() {
  const QString name = user_.AskOpenSetupFile();
  if (name.isEmpty()) return;
  // A refused or rejected file changes nothing: window, record and name stay as they were.
  if (Report(OpenSetupFile(name))) SetupToForm();
}

void TfrmSettings::Save1Click() {
  FormToSetup();
  Report(SaveSetupFile());
}

void TfrmSettings::SaveAs1Click() {
  FormToSetup();
  const QString name = user_.AskSaveSetupFile();
  if (name.isEmpty()) return;
  if (Report(SaveSetupFileAs(name))) form_transfer_->ShowSetupCaption();
}
