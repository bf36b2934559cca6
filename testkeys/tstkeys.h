#pragma once

#include <QWidget>
#include <memory>

class QKeyEvent;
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

  // Adds `text` at the end of the memo.
  void AppendToMemo(const QString& text);
  void btnClrClick();
  void btnExitMouseDown();
  // The keyboard capture shows the keys typed into this window from now on; the window's own key
  // handling stands aside.
  void TakeKeysFromCapture() { keys_from_capture_ = true; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Memo1Change();
  // The window's own handling of the keys it receives, for keys the keyboard capture did not see.
  void TestKeysKeyPress(const QKeyEvent& event);

  std::unique_ptr<Ui::TformTestKeys> ui_;
  bool keys_from_capture_ = false;
};
