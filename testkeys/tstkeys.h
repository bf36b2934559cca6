#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "typing/swipe_check.h"
#include "typing/swipe_keys.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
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
  QCheckBox* cbCheckSwipe() const;
  QLabel* lblSwipeCheck() const;

  // Adds `text` at the end of the memo.
  void AppendToMemo(const QString& text);
  void btnClrClick();
  void btnExitMouseDown();
  // The keyboard capture shows the keys typed into this window from now on; the window's own key
  // handling stands aside.
  void TakeKeysFromCapture() { keys_from_capture_ = true; }

  // Where the swipe check gets the setup and the layout of the receiving computer, asked at the
  // end of each swipe. Without them the switch has nothing to check against.
  using ExpectationSource = std::function<SwipeExpectation()>;
  using LayoutSource = std::function<QString()>;
  void SetSwipeCheckSources(ExpectationSource expectation, LayoutSource layout);
  // Ends the swipe under way as a pause does: the timer calls it when no key came for
  // kSwipePauseMs.
  void SwipePauseEnded();
  const QTimer& SwipePause() const { return swipe_pause_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Memo1Change();
  // The window's own handling of the keys it receives, for keys the keyboard capture did not see.
  void TestKeysKeyPress(const QKeyEvent& event);

  // The switch's view of a key: each swipe's keys, by position, for the check.
  void NoteSwipeKey(const QKeyEvent& event, bool pressed);
  void CheckSwipeSoFar();

  std::unique_ptr<Ui::TformTestKeys> ui_;
  bool keys_from_capture_ = false;
  ExpectationSource expectation_;
  LayoutSource layout_;
  SwipeKeyCollector swipe_keys_;
  QTimer swipe_pause_;
};
