#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;

namespace Ui {
class TStatusForm;
}

// The progress window of a programming run: no caption, no border icons, above other windows,
// always at the same place on the screen. Shown and hidden by the run, never modal.
class TStatusForm : public QWidget {
  Q_OBJECT

 public:
  explicit TStatusForm(QWidget* parent = nullptr);
  ~TStatusForm() override;

  QProgressBar* ProgressBar1() const;
  QLabel* Label1() const;

 private:
  std::unique_ptr<Ui::TStatusForm> ui_;
};
