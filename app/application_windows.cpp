/*
 * Builds the run's windows around one main window and takes them down again. frmSettings is made
 * at once; the other three are given builder functions that create, prepare and hand over a
 * window. The main window reaches two of them through functions as well, so passing them on builds
 * nothing yet.
 */
#include "app/application_windows.h"

#include "app/about_window.h"
#include "app/icon_button_labels.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/status.h"
#include "testkeys/tstkeys.h"

namespace {

// Every window is laid out for the language's direction when it is built.
void Prepare(QWidget* window) {
  MirrorPlacedControls(window);
  KeepIconButtonLabelsBesideTheirIcons(window);
}

// The deleter is written here, where Window is a complete type; the header only declares the
// window classes.
template <typename Window>
typename OnFirstUse<Window>::Owned Build() {
  typename OnFirstUse<Window>::Owned window(new Window, [](Window* built) { delete built; });
  Prepare(window.get());
  return window;
}

}  // namespace

ApplicationWindows::ApplicationWindows(const QString& program_file, UserInterface& user,
                                       Waits& waits)
    : frmSettings(std::make_unique<TfrmSettings>(program_file, user, waits)),
      frmAbout(&Build<TfrmAbout>),
      formTestKeys(&Build<TformTestKeys>),
      StatusForm([this] {
        auto status = Build<TStatusForm>();
        // The status window borrows this pointer, so it must be gone before the main window is.
        status->SetMainWindow(frmSettings.get());
        return status;
      }) {
  frmSettings->SetCompanions([this] { return frmAbout.get(); },
                             [this] { return formTestKeys.get(); });
  // The main window is not made by Build, so it is prepared here.
  Prepare(frmSettings.get());
}

// The main window goes last, as its destruction ends the run.
ApplicationWindows::~ApplicationWindows() {
  StatusForm.reset();
  formTestKeys.reset();
  frmAbout.reset();
  frmSettings.reset();
}
