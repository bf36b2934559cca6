#pragma once

#include <QObject>
#include <QString>

class QMimeData;
class TfrmSettings;

// The one local setup file (*.stp) that a drag carries, or empty: several files, a folder, a
// remote address or another kind of file are not taken.
QString DraggedSetupFile(const QMimeData* data);

// A setup file dropped anywhere on the main window, its controls included, is opened as Open does,
// after the unsaved-changes question. It is opened once the drop has ended, so that the program
// the file came from is not kept waiting while the question is up.
class SetupFileDrop : public QObject {
 public:
  explicit SetupFileDrop(TfrmSettings& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TfrmSettings& window_;
};
