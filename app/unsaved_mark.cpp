#include "app/unsaved_mark.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

UnsavedMark::UnsavedMark(QWidget& window, std::function<bool()> unsaved)
    : QObject(&window), window_(window), unsaved_(std::move(unsaved)) {
  later_.setSingleShot(true);
  later_.setInterval(0);
  connect(&later_, &QTimer::timeout, this, &UnsavedMark::Refresh);
  qApp->installEventFilter(this);
}

void UnsavedMark::Refresh() {
  const bool unsaved = unsaved_();
  // Qt draws its own mark only where the caption holds a "[*]", and the caption is the specified
  // text: the window's flag is set as it is, and the mark goes on the title the desktop shows.
  window_.setAttribute(Qt::WA_WindowModified, unsaved);
  QWindow* shown = window_.windowHandle();
  const QString title = window_.windowTitle() + (unsaved ? QStringLiteral("*") : QString());
  if (shown != nullptr && shown->title() != title) shown->setTitle(title);
}

bool UnsavedMark::eventFilter(QObject* receiver, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
      later_.start();
      break;
    case QEvent::WindowTitleChange:
    case QEvent::Show:
      if (receiver == &window_) later_.start();
      break;
    default:
      break;
  }
  return false;
}
