#include "app/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <utility>

#include "app/about_window.h"
#include "app/artwork.h"
#include "app/form_transfer.h"
#include "app/radio_group.h"
#include "app/recent_files_menu.h"
#include "app/recording_area.h"
#include "app/sequence_editing.h"
#include "app/setup_file_drop.h"
#include "app/unsaved_mark.h"
#include "app/wait_until_hidden.h"
#include "app/window_sequence_texts.h"
#include "core/user_interface.h"
#include "device/device_list.h"
#include "device/hid_device_controller.h"
#include "keyboard/byte_budget.h"
#include "keyboard/typing_preview.h"
#include "protocol/programming.h"
#include "protocol/reader_image.h"
#include "setup/settings_location.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "testkeys/tstkeys.h"
#include "typing/layout_choices.h"
#include "typing/swipe_check.h"
#include "ui_settings.h"

TfrmSettings::TfrmSettings(const QString& program_file, UserInterface& user, Waits& waits,
                           QWidget* parent)
    : QMainWindow(parent),
      user_(user),
      waits_(waits),
      records_(std::make_unique<SetupRecords>()),
      ui_(std::make_unique<Ui::TfrmSettings>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // The program ends when this window closes (or by Exit), not when its last window goes: a run's
  // message box may still have to be answered then.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  const QList<QPixmap> icons = ProgramIcons({64, 32});
  setWindowIcon(QIcon(icons.at(0)));
  ui_->BitBtn1->setIcon(QIcon(icons.at(1)));
  setup_radio_group_ = std::make_unique<RadioGroup>(ui_->SetupRadioGroup);
  key_source_ = std::make_unique<RadioGroup>(ui_->rgKeySource);
  sequence_texts_ = std::make_unique<WindowSequenceTexts>(*ui_);
  form_transfer_ = std::make_unique<FormTransfer>(*ui_, *this, *records_);
  // The form's placeholder texts are no sequence: cleared unannounced, so that the budget and the
  // preview (which compiles keymaps for any text) start empty until the setup's sequences come.
  ui_->lblTrack2Preamble->clear();
  ui_->lblTrack2Postamble->clear();
  new ByteBudget({ui_->lblTrack2Preamble, ui_->lblPreambleBytes},
                 {ui_->lblTrack2Postamble, ui_->lblPostambleBytes}, ui_->lblBudgetHint);
  typing_preview_ = new TypingPreview({ui_->lblTrack2Preamble, ui_->typesTrack2Preamble},
                                      {ui_->lblTrack2Postamble, ui_->typesTrack2Postamble},
                                      ui_->btnTypedLayout, DesktopLayout(),
                                      [this](const QString& problem) { user_.ShowError(problem); });
  ConnectMenu();
  recent_files_ = std::make_unique<RecentFilesMenu>(*this, user_);
  new SetupFileDrop(*this);
  InitReaderProgramming();
  InitReaderMemoryMenu();
  AddBatchMenuItem();
  sequence_editing_ = std::make_unique<SequenceEditing>(*this, *ui_, *key_source_);
  FormCreate(program_file);
  new UnsavedMark(*this, [this] { return HasUnsavedChanges(); });
}

// The keyboard capture ends with the window's SequenceEditing, before the window's controls.
TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::SetCompanions(std::function<TfrmAbout*()> about,
                                 std::function<TformTestKeys*()> test_keys) {
  about_ = std::move(about);
  test_keys_ = std::move(test_keys);
}

void TfrmSettings::ConnectMenu() {
  connect(ui_->New1, &QAction::triggered, this, [this] { New1Click(); });
  connect(ui_->Open1, &QAction::triggered, this, [this] { Open1Click(); });
  connect(ui_->Save1, &QAction::triggered, this, [this] { Save1Click(); });
  connect(ui_->SaveAs1, &QAction::triggered, this, [this] { SaveAs1Click(); });
  connect(ui_->Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
  connect(ui_->Custom1, &QAction::triggered, this, [this] { Custom1Click(); });
  connect(ui_->PredefinedSetup1, &QAction::triggered, this, [this] { PredefinedSetup1Click(); });
  connect(ui_->About1, &QAction::triggered, this, [this] { About1Click(); });
  connect(ui_->Test1, &QAction::triggered, this, [this] { Test1Click(); });
}

void TfrmSettings::FormCreate(const QString& program_file) { InitMainWindow(program_file); }

// A setup from a file (or the default one) replaces one read from the reader.
void TfrmSettings::SetupToForm() {
  setup_from_reader_ = false;
  form_transfer_->SetupToForm();
}
void TfrmSettings::FormToSetup() { form_transfer_->FormToSetup(); }

void TfrmSettings::btnDeleteClick() { sequence_editing_->RemoveLastKey(); }

void TfrmSettings::InitMainWindow(const QString& program_file) {
  SetupRecords& records = *records_;
  custom_mode_ = 1;
  const SettingsLocation location = SettingsLocationFor(program_file);
  records.global_vars.general_settings_file_path_name = location.general_settings_file;
  records.setup_folder = location.setup_folder;
  // A file that cannot be read or created is reported, and start-up goes on with the defaults
  // that the load has put in place: the window always comes up fully set up.
  Report(LoadGeneralSettings(records));
  if (records.general_settings.setup_file_name.length == 0)
    StringToShortStr(kDefaultSetupFileName, records.general_settings.setup_file_name);
  ReportSetupFileLoad(LoadSetupFile(records));
  RememberSetupFile();
  SetupToForm();
  ui_->ListBoxKeys->setCurrentRow(0);
}

bool TfrmSettings::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  if (event->type() == QEvent::Show && !placed_) PlaceInTheMiddleOfTheScreen();
  // The status bar's text stays until the program changes it: the menus' empty status tips would
  // wipe out the reader's "Detected" notice.
  if (event->type() == QEvent::StatusTip) return true;
  return QMainWindow::event(event);
}

// Once, as the window first shows: its size and the platform's frame are known then, and it is
// not yet on the screen.
void TfrmSettings::PlaceInTheMiddleOfTheScreen() {
  placed_ = true;
  const QRect frame = frameGeometry();
  move(screen()->availableGeometry().center() - (frame.center() - frame.topLeft()));
}

void TfrmSettings::FormActivate() {
  if (Activated) return;
  Activated = true;
  DevListBoxClick();
  sequence_editing_->Recording().Enter();
}

void TfrmSettings::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  // Closing the main window ends the program, also while the status window of a programming run
  // is up. A run under way ends first, at its next transaction, as aborted by the user, whose
  // report must still reach the user: the program ends after the run (BitBtn1Click).
  if (programming_->ProgrammingBusy()) {
    end_after_run_ = true;
    return;
  }
  QCoreApplication::exit(0);
}

bool TfrmSettings::FormCloseQuery() {
  // Asked first, also during a programming run: the run goes on unless the window really closes.
  if (!BatchAllowsClosing() || !AskAboutUnsavedChanges()) return false;
  programming_->Link().f_do_close_app = true;
  const FileOutcome saved = SaveGeneralSettings(*records_);
  Report(saved);
  // A failed save has been told of and keeps the window open: the next start must find the
  // current setup file.
  return saved.Succeeded();
}

void TfrmSettings::Exit1Click() {
  if (!BatchAllowsClosing() || !AskAboutUnsavedChanges()) return;
  // Ends the event loop without a close request: the general-settings file is not written.
  QCoreApplication::exit(0);
}

void TfrmSettings::Custom1Click() {
  custom_mode_ = 1;
  ui_->FixedPanel2->hide();
  ui_->Panel1->show();
}

void TfrmSettings::PredefinedSetup1Click() {
  custom_mode_ = 0;
  ui_->Panel1->hide();
  ui_->FixedPanel2->show();
}

void TfrmSettings::About1Click() {
  if (about_) RunWhileShown(about_());
}

void TfrmSettings::Test1Click() {
  if (!test_keys_) return;
  TformTestKeys* test_keys = test_keys_();
  sequence_editing_->SetTestKeys(test_keys);
  // A swipe is checked against the setup the window shows, on the layout its preview shows.
  test_keys->SetSwipeCheckSources(
      [this] {
        T_setup_data setup = records_->setup_data;
        form_transfer_->FormToSetup(setup);
        return ExpectationOfSetup(setup,
                                  ShortStrToString(setup.sequences[kTrack2PreambleSlot].text),
                                  ShortStrToString(setup.sequences[kTrack2PostambleSlot].text));
      },
      [this] { return typing_preview_->LayoutName(); });
  // Every opening starts empty, whatever the last one left.
  test_keys->btnClrClick();
  RunWhileShown(test_keys);
}

void TfrmSettings::RunWhileShown(QWidget* window) {
  // Disabling the window takes the focus from its control: it goes back there afterwards.
  const QPointer<QWidget> focus = focusWidget();
  setEnabled(false);
  window->show();
  WaitUntilHidden(window);
  setEnabled(true);
  show();
  activateWindow();
  if (focus != nullptr)
    focus->setFocus();
  else
    setFocus();
}

bool TfrmSettings::Report(const FileOutcome& outcome) {
  if (!outcome.message.isEmpty()) user_.ShowError(outcome.message);
  return outcome.Succeeded();
}
