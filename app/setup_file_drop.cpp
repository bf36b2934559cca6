#include "app/setup_file_drop.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/main_window.h"

QString DraggedSetupFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  const QFileInfo file(urls.front().toLocalFile());
  if (file.suffix().compare(QStringLiteral("stp"), Qt::CaseInsensitive) != 0 || file.isDir())
    return {};
  return file.absoluteFilePath();
}

SetupFileDrop::SetupFileDrop(TfrmSettings& window) : QObject(&window), window_(window) {
  window.setAcceptDrops(true);
  // Watched application-wide, so that a control of the window that takes dropped text (a line
  // edit) does not take a setup file's name as its text. Installed once the window is up: no drop
  // reaches a window before it shows.
  QTimer::singleShot(0, this, [this] { qApp->installEventFilter(this); });
}

bool SetupFileDrop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &window_ ||
      !window_.isEnabled())
    return false;
  auto* const drop = static_cast<QDropEvent*>(event);
  const QString file = DraggedSetupFile(drop->mimeData());
  // Only ever a copy: a move would have the other program delete the file.
  if (file.isEmpty() || !drop->possibleActions().testFlag(Qt::CopyAction)) return false;
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop)
    QMetaObject::invokeMethod(
        &window_, [this, file] { window_.OpenDocument(file); }, Qt::QueuedConnection);
  return true;
}
