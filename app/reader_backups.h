#pragma once

#include <QString>

#include "setup/folders.h"

// Where the memories of readers are kept before programming overwrites them:
// $XDG_DATA_HOME/kardivo-setup/backups (by default ~/.local/share/kardivo-setup/backups).
inline QString ReaderBackupFolder() {
  return UserDataFolder() + QStringLiteral("/kardivo-setup/backups");
}
