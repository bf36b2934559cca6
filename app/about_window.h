#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmAbout;
}

// The About window: product, version and maker. It is shown without blocking and only ever
// hidden, never destroyed, until the end of the run.
class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAbout(QWidget* parent = nullptr);
  ~TfrmAbout() override;

  // OK, Enter, Esc and the close box all hide the window.
  void Button1Click();
  void reject() override;

 private:
  void OpenMakerSite();

  std::unique_ptr<Ui::TfrmAbout> ui_;
};
