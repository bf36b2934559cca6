#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

// The desktop's usual mark of unsaved changes on a window: Qt's window-modified flag, and a "*"
// after the file name in the caption the window manager shows. Looked at again after each key or
// button the user lets go of and after each change of caption, so an undo by hand clears it.
class UnsavedMark : public QObject {
 public:
  // `unsaved` tells whether what Save would write differs from the file.
  UnsavedMark(QWidget& window, std::function<bool()> unsaved);

  // Shows the mark as things are now.
  void Refresh();

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  QWidget& window_;
  std::function<bool()> unsaved_;
  // Many events of one gesture make one look.
  QTimer later_;
};
