/*
 * Blocks its caller in a nested event loop, which an event filter on the window quits as soon as
 * the window is hidden or destroyed.
 */
#include "app/wait_until_hidden.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace {

class HideWatcher : public QObject {
 public:
  explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide || event->type() == QEvent::Destroy) loop_.quit();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop& loop_;
};

}  // namespace

void WaitUntilHidden(QWidget* window) {
  // The window may be deleted while the loop runs; the pointer is then null and the filter is not
  // removed from a dead object.
  QPointer<QWidget> guarded(window);
  QEventLoop loop;
  HideWatcher watcher(loop);
  window->installEventFilter(&watcher);
  // A window that is already hidden would send no Hide event to end the loop, so it is not
  // entered.
  if (window->isVisible()) loop.exec();
  if (guarded) guarded->removeEventFilter(&watcher);
}
