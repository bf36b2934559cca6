#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <functional>

// Acts on each window of type W once it is on the screen, as a user would: from the event loop
// that runs while it shows (a dialog's own loop), not from the code that showed it. A window
// shown and taken away again before its loop ran is never acted on.
template <typename W>
class WhenShown : public QObject {
 public:
  explicit WhenShown(std::function<void(W&)> act) : act_(std::move(act)) {
    QApplication::instance()->installEventFilter(this);
  }
  ~WhenShown() override { QApplication::instance()->removeEventFilter(this); }
  WhenShown(const WhenShown&) = delete;
  WhenShown& operator=(const WhenShown&) = delete;

  int acted = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    W* window = qobject_cast<W*>(watched);
    if (event->type() == QEvent::Show && window != nullptr && window->isWindow())
      QTimer::singleShot(0, window, [this, window] {
        if (!window->isVisible()) return;
        ++acted;
        act_(*window);
      });
    return false;
  }

 private:
  std::function<void(W&)> act_;
};
