#include "app/application_windows.h"

#include "app/about_window.h"
#include "app/icon_button_labels.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/status.h"
#include "testkeys/tstkeys.h"

ApplicationWindows::ApplicationWindows(const QString& program_file, UserInterface& user,
                                       Waits& waits)
    : frmSettings(std::make_unique<TfrmSettings>(program_file, user, waits)),
      frmAbout(std::make_unique<TfrmAbout>()),
      formTestKeys(std::make_unique<TformTestKeys>()),
      StatusForm(std::make_unique<TStatusForm>()) {
  frmSettings->SetCompanions(frmAbout.get(), formTestKeys.get());
  StatusForm->SetMainWindow(frmSettings.get());
  for (QWidget* window : std::initializer_list<QWidget*>{frmSettings.get(), frmAbout.get(),
                                                         formTestKeys.get(), StatusForm.get()}) {
    MirrorPlacedControls(window);
    KeepIconButtonLabelsBesideTheirIcons(window);
  }
}

// The main window goes last, as its destruction ends the run.
ApplicationWindows::~ApplicationWindows() {
  StatusForm.reset();
  formTestKeys.reset();
  frmAbout.reset();
  frmSettings.reset();
}
