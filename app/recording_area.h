#pragma once

#include <QList>
#include <QObject>

#include "keyboard/keyboard_capture.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QWidget;
class QWindow;
class TouchKeyboard;

// The place of the main window where keys are recorded: the Track 2 sequence boxes with their
// radio buttons. While one of them has the keyboard focus, every key typed goes into the checked
// sequence and nowhere else; elsewhere keys work the window. A frame around the area and a hint
// above it show whether it records.
class RecordingArea : public QObject {
  Q_OBJECT

 public:
  // The key that leaves the area: no reader types it, so nothing that could be recorded is lost.
  static constexpr Qt::Key kLeaveKey = Qt::Key_Menu;
  // Ctrl+Tab and Ctrl+Shift+Tab leave the area forward and backward, as in Qt's text areas that
  // keep Tab for themselves; they are never recorded.
  static bool IsLeaveChord(const QKeyEvent& event);

  // `parts` are the controls of the area, children of one box of `window`; the first checked
  // button among them takes the focus when the area is entered. A key of `keyboard` enters the
  // area before it is typed.
  // Its owner ends it before the window's controls.
  RecordingArea(QWidget& window, const QList<QWidget*>& parts, TouchKeyboard& keyboard);

  bool HasFocus() const;
  void Enter();
  // The focus goes to the window itself: keys work the window again.
  void Leave();
  // The route of a key event that reaches `window`: recorded only, while the area has the focus
  // and nothing else (a popup, a modal dialog) takes the keys; the leave key leaves.
  KeyRoute RouteOf(const QWindow& window, const QKeyEvent& event);

 protected:
  // A mouse press anywhere else in the window leaves the area.
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  bool IsPart(const QWidget* widget) const;
  // The focus goes to the next (or previous) control outside the area that Tab would reach.
  void LeaveBy(bool forward);
  void ShowWhetherRecording();

  QWidget* window_;
  QList<QWidget*> parts_;
  TouchKeyboard* keyboard_;
  QFrame* frame_;
  QLabel* hint_;
};
