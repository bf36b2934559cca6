#pragma once

#include <QFrame>
#include <memory>

class QLabel;
class QProgressBar;

namespace Ui {
class TStatusForm;
}

// The progress window of a programming run: no caption, no border icons, above other windows,
// always at the same place on the screen. Shown and hidden by the run, never modal. It draws its
// own single fixed frame around its client area, so that it shows one with or without a window
// manager.
class TStatusForm : public QFrame {
  Q_OBJECT

 public:
  explicit TStatusForm(QWidget* parent = nullptr);
  ~TStatusForm() override;

  QProgressBar* ProgressBar1() const;
  QLabel* Label1() const;
  // The area inside the frame, where the label and the bar stand.
  QWidget* ClientArea() const { return client_; }

 private:
  std::unique_ptr<Ui::TStatusForm> ui_;
  QWidget* client_;
};
