#pragma once

#include <QObject>

#include "app/recent_files.h"

class QMenu;
class TfrmSettings;
class UserInterface;

// File > Recent Files: the last five setup files opened or saved under a new name. Choosing one
// opens it as Open does, after the unsaved-changes question; one that has gone since is taken off
// the list.
class RecentFilesMenu : public QObject {
  Q_OBJECT

 public:
  RecentFilesMenu(TfrmSettings& window, UserInterface& user);

  QMenu* Menu() const { return menu_; }

 private:
  void Rebuild();
  void Open(const QString& path);
  void Remember(const QString& path);
  void Report(const QString& problem);

  TfrmSettings& window_;
  UserInterface& user_;
  RecentFiles files_;
  QMenu* menu_;
};
