#pragma once

#include <QWidget>
#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TformTestKeys;
}

// The key test window: its memo shows what the reader or the keyboard types. It has no system
// menu and no close box; its own Close button hides it.
class TformTestKeys : public QWidget {
  Q_OBJECT

 public:
  explicit TformTestKeys(QWidget* parent = nullptr);
  ~TformTestKeys() override;

  QPlainTextEdit* Memo1() const;
  QPushButton* btnExit() const;
  QPushButton* btnClr() const;

  void btnClrClick();

 private:
  std::unique_ptr<Ui::TformTestKeys> ui_;
};
