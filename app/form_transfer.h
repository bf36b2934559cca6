#pragma once

class QWidget;
struct SetupRecords;
struct T_setup_data;
namespace Ui {
class TfrmSettings;
}

// The window's setup record and its controls, each way, and the setup file's name in the
// window's caption.
class FormTransfer {
 public:
  FormTransfer(Ui::TfrmSettings& controls, QWidget& window, SetupRecords& records)
      : controls_(controls), window_(window), records_(records) {}

  // The record into the controls, and the caption.
  void SetupToForm();
  void FormToSetup();
  // The controls into `setup`, a record that starts as a copy of the window's: what Save would
  // write, without touching the window's record.
  void FormToSetup(T_setup_data& setup);
  void ShowSetupCaption();

 private:
  Ui::TfrmSettings& controls_;
  QWidget& window_;
  SetupRecords& records_;
};
