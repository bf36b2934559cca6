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
  window_.setWindowModified(unsaved);
  // The caption has no "[*]" placeholder (it is the specified text): the mark is put on the
  // title the window manager shows.
  if (QWindow* shown = window_.windowHandle())
    shown->setTitle(window_.windowTitle() + (unsaved ? QStringLiteral("*") : QString()));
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
