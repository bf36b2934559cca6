#pragma once

#include <QStandardPaths>
#include <QString>

// Where the memories of readers are kept before programming overwrites them:
// $XDG_DATA_HOME/kardivo-setup/backups (by default ~/.local/share/kardivo-setup/backups).
inline QString ReaderBackupFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/kardivo-setup/backups");
}
