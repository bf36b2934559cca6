#pragma once

class QWidget;
struct T_setup_data;
namespace Ui {
class TfrmSettings;
}

// The setup record and the main window's controls, each way, and the setup file's name in the
// window's caption.
class FormTransfer {
 public:
  FormTransfer(Ui::TfrmSettings& controls, QWidget& window)
      : controls_(controls), window_(window) {}

  // The record into the controls, and the caption.
  void SetupToForm();
  void FormToSetup();
  // The controls into `setup`, a record that starts as a copy of the program's: what Save would
  // write, without touching the program's record.
  void FormToSetup(T_setup_data& setup);
  void ShowSetupCaption();

 private:
  Ui::TfrmSettings& controls_;
  QWidget& window_;
};
