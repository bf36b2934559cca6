#include "app/form_transfer.h"
#include "app/main_window.h"
#include "app/user_interface.h"
#include "setup/program_state.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"

void TfrmSettings::New1Click() {
  StringToShortStr(kDefaultSetupFileName, State().general_settings.setup_file_name);
  SetDefaultSetup();
  SetupToForm();
}

void TfrmSettings::Open1Click() {
  RunCommand([this] {
    const QString name = State().ui->AskOpenSetupFile();
    if (name.isEmpty()) return;
    // A refused or rejected file changes nothing: window, record and name stay as they were.
    if (OpenSetupFile(name)) SetupToForm();
  });
}

void TfrmSettings::Save1Click() {
  RunCommand([this] {
    FormToSetup();
    SaveSetupFile();
  });
}

void TfrmSettings::SaveAs1Click() {
  RunCommand([this] {
    FormToSetup();
    const QString name = State().ui->AskSaveSetupFile();
    if (name.isEmpty()) return;
    if (SaveSetupFileAs(name)) form_transfer_->ShowSetupCaption();
  });
}
