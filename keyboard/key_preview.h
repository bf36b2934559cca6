#pragma once

#include <QObject>
#include <functional>

class QWidget;

// A window's key preview: sees the character of each key typed while the window or any of its
// controls has the focus, before the control does.
class KeyPreview : public QObject {
 public:
  KeyPreview(QWidget* window, std::function<void(QChar)> key_press);

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  QWidget* window_;
  std::function<void(QChar)> key_press_;
};
