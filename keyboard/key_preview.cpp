#include "keyboard/key_preview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

KeyPreview::KeyPreview(QWidget* window, std::function<void(QChar)> key_press)
    : window_(window), key_press_(std::move(key_press)) {
  if (QCoreApplication* application = QCoreApplication::instance())
    application->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* receiver, QEvent* event) {
  // Each key reaches the window before its focus widget: taking it there counts it once.
  if (event->type() == QEvent::KeyPress && receiver->isWindowType() &&
      receiver == window_->windowHandle()) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (!text.isEmpty()) key_press_(text.at(0));
  }
  return false;
}
