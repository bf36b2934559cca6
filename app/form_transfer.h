#pragma once

class QWidget;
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
  void ShowSetupCaption();

 private:
  Ui::TfrmSettings& controls_;
  QWidget& window_;
};
