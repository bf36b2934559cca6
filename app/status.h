#pragma once

#include <QFrame>
#include <QRect>
#include <memory>

class QLabel;
class QProgressBar;

namespace Ui {
class TStatusForm;
}

// The progress window of a programming run: no caption, no border icons, above other windows, at
// its own place on the screen when it fits there, otherwise centred on the main window. Shown and
// hidden by the run, never modal. It draws its own single fixed frame around its client area, so
// that it shows one with or without a window manager.
class TStatusForm : public QFrame {
  Q_OBJECT

 public:
  explicit TStatusForm(QWidget* parent = nullptr);
  ~TStatusForm() override;

  QProgressBar* ProgressBar1() const;
  QLabel* Label1() const;
  // The area inside the frame, where the label and the bar stand.
  QWidget* ClientArea() const { return client_; }
  // Reading names reading; otherwise the label says the reader is being programmed.
  void ShowReading(bool reading);
  // The window the status window is centred on when its own place is off the screen.
  void SetMainWindow(const QWidget* main_window) { main_window_ = main_window; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TStatusForm> ui_;
  QWidget* client_;
  QString programming_text_;
  const QWidget* main_window_ = nullptr;
};

// Where a window of `size` goes: at `place` when it lies wholly on `screen` (its available area),
// otherwise centred on `main_window`, moved as little as keeps it on that screen.
QPoint StatusWindowPlace(QPoint place, QSize size, const QRect& screen, const QRect& main_window);
