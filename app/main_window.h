#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/reader_memory_menu.h"
#include "setup/file_identity.h"
#include "setup/setup_files.h"

namespace Ui {
class TfrmSettings;
}
class RadioGroup;
class TfrmAbout;
class TformTestKeys;
class WindowSequenceTexts;
class RecentFilesMenu;
class FormTransfer;
class SequenceEditing;
class HidDeviceController;
struct HidDeviceInfo;
class DeviceList;
class ReaderProgramming;
class UserInterface;
class Waits;
struct DecodedReaderMemory;
class BatchWindow;
class TypingPreview;

// The main window: it owns every control of the setup and lives for the whole run.
class TfrmSettings : public QMainWindow {
  Q_OBJECT

 public:
  // The general-settings file is derived from program_file. The window reaches the user through
  // `user` and waits for the reader through `waits`; both outlive it.
  TfrmSettings(const QString& program_file, UserInterface& user, Waits& waits,
               QWidget* parent = nullptr);
  ~TfrmSettings() override;

  Ui::TfrmSettings& Controls() { return *ui_; }
  RadioGroup& SetupRadioGroup() { return *setup_radio_group_; }
  RadioGroup& rgKeySource() { return *key_source_; }

  // The windows that About and Test show, each built by its getter when first asked for.
  void SetCompanions(std::function<TfrmAbout*()> about, std::function<TformTestKeys*()> test_keys);

  bool Activated = false;

  // The window's records: the setup, the general settings and where they are kept.
  SetupRecords& Records() { return *records_; }
  // Whether the custom setup is shown (rather than the fixed setups): what the Program button
  // writes.
  bool CustomMode() const { return custom_mode_ != 0; }

  // Window and record transfer, and the setup caption: the window's FormTransfer.
  void SetupToForm();
  void FormToSetup();

  // Menu commands. Close, Exit, New and Open first ask about unsaved changes; Save and Save As
  // return whether the setup was written.
  void New1Click();
  void Open1Click();
  // Opens the named setup file as Open does once its dialog has given the name, without the
  // unsaved-changes question (a file given on the command line). True when it became current.
  bool OpenSetupFileNamed(const QString& name);
  // Asks about unsaved changes, then opens the named file: a file dropped on the window or chosen
  // from Recent Files. True when it became current.
  bool OpenDocument(const QString& name);
  bool Save1Click();
  bool SaveAs1Click();
  void Exit1Click();
  void Custom1Click();
  void PredefinedSetup1Click();
  void About1Click();
  void Test1Click();

  // "<-Delete", done by the window's SequenceEditing.
  void btnDeleteClick();

 Q_SIGNALS:
  // A setup file became current through Open or Save As (its absolute path).
  void SetupFileChosen(const QString& path);

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate(const QString& program_file);
  void InitMainWindow(const QString& program_file);
  void FormActivate();
  void PlaceInTheMiddleOfTheScreen();
  bool FormCloseQuery();
  void ConnectMenu();
  // Shows the message of a file operation that has one; true when the operation succeeded.
  bool Report(const FileOutcome& outcome);
  // Reports start-up's load of the current setup file, and keeps it from being replaced without a
  // question when it is there but was not loaded.
  void ReportSetupFileLoad(const FileOutcome& loaded);
  // Notes what the current setup file is now, as the window loaded or saved it.
  void RememberSetupFile();
  // Before Save replaces the current setup file that another program changed since the window
  // loaded or saved it: asks. True when the save may go on; *save_as when the user chose Save As.
  bool MayReplaceChangedFile(bool* save_as);
  // Whether Save would write other bytes than the current setup file holds.
  bool HasUnsavedChanges();
  // Before a command drops the window's setup: when there are unsaved changes, asks whether to
  // save them. True when the command may go on: nothing unsaved, Discard, or a save that worked.
  bool AskAboutUnsavedChanges();
  // Disables this window while `window` shows, keeps events flowing, then takes the focus back.
  void RunWhileShown(QWidget* window);

  UserInterface& user_;
  Waits& waits_;
  std::unique_ptr<SetupRecords> records_;
  uint8_t custom_mode_ = 1;
  std::unique_ptr<Ui::TfrmSettings> ui_;
  std::unique_ptr<RadioGroup> setup_radio_group_;
  std::unique_ptr<RadioGroup> key_source_;
  std::unique_ptr<WindowSequenceTexts> sequence_texts_;
  std::unique_ptr<FormTransfer> form_transfer_;
  std::unique_ptr<SequenceEditing> sequence_editing_;
  TypingPreview* typing_preview_ = nullptr;
  std::unique_ptr<RecentFilesMenu> recent_files_;
  bool placed_ = false;
  // The setup file that start-up could not load (absolute path): Save asks before replacing it,
  // until the user answers Yes or an Open or Save As makes another file current.
  QString rejected_setup_file_;
  // The setup file as the window last loaded or saved it, and its absolute path.
  FileIdentity known_setup_file_;
  QString known_setup_path_;
  std::function<TfrmAbout*()> about_;
  std::function<TformTestKeys*()> test_keys_;

  // Finding and programming the reader (app/main_window_reader.cpp).
 public:
  // The device controller HidCtl, whose devices the window lists; the window keeps it.
  void SetHidCtl(std::unique_ptr<HidDeviceController> controller);
  HidDeviceController* HidCtl() const { return hid_ctl_.get(); }
  ReaderProgramming& Programming() { return *programming_; }
  void HidCtlDeviceChange();
  void HidCtrlArrival(const HidDeviceInfo& device);
  void HidCtlRemoval(const HidDeviceInfo& device);
  void DevListBoxClick();
  void BitBtn1Click();
  void Button1Click();

 private:
  void InitReaderProgramming();
  void MirrorDevListBox(bool rebuilt);
  std::unique_ptr<HidDeviceController> hid_ctl_;
  std::unique_ptr<DeviceList> dev_list_;
  std::unique_ptr<ReaderProgramming> programming_;
  // The window was closed during a programming run: the program ends when the run has ended.
  bool end_after_run_ = false;

  // The reader's own memory (app/main_window_reader_memory.cpp).
 public:
  const ReaderMemoryMenu& ReaderMemoryItems() const { return reader_memory_menu_; }
  // Reads the reader's memory and shows the setup it holds, unsaved, after asking about unsaved
  // changes.
  void ReadFromReader1Click();
  // Reads the reader's memory and tells how it differs from what the Program button would write,
  // field by field, or that the reader holds this setup; changes nothing.
  void CompareWithReader1Click();
  // Writes a saved reader memory, chosen in a file dialog, back to the reader exactly.
  void RestoreReader1Click();
  // Turns the saving of each reader's memory before programming on or off, and keeps the choice.
  void KeepPreviousSetup1Click(bool keep);
  // Whether the window shows a setup read from the reader that has not been saved to a file.
  bool SetupFromReader() const { return setup_from_reader_; }

 private:
  void InitReaderMemoryMenu();
  void KeepPreviousSetup(bool keep);
  // The setup a reader's memory holds, in the window, unsaved; what it cannot show is told.
  void ShowSetupFromReader(const DecodedReaderMemory& decoded);
  void ShowReaderCaption();
  ReaderMemoryMenu reader_memory_menu_{};
  bool setup_from_reader_ = false;
  // Programming each reader in a batch window (app/main_window_batch.cpp).
 public:
  // The tool whose worker processes program the batch's readers, and the --emulate-reader values
  // the program was started with (the workers make the same emulated readers).
  void SetBatchTool(const QString& program, const QStringList& emulate_values);
  void ProgramEachReader1Click();
  // The open batch window; none when closed.
  BatchWindow* Batch() const;

 private:
  void AddBatchMenuItem();
  // While the batch runs readers, asks whether to stop them; true when the program may end.
  bool BatchAllowsClosing();
  // The Program and Read buttons and the reader items of the File menu.
  void EnableReaderControls(bool enabled);
  QString batch_program_;
  QStringList batch_emulate_values_;
  QPointer<BatchWindow> batch_window_;
};
