#pragma once

#include <QCoreApplication>
#include <QString>

#include "core/message_text.h"
#include "setup/folders.h"

// Where the memories of readers are kept before programming overwrites them:
// $XDG_DATA_HOME/kardivo-setup/backups (by default ~/.local/share/kardivo-setup/backups).
inline QString ReaderBackupFolder() {
  return UserDataFolder() + QStringLiteral("/kardivo-setup/backups");
}

// Asked before Restore Reader writes `file` to `reader` (as ReaderToRestore names it).
inline QString RestoreReaderQuestion(const QString& file, const QString& reader) {
  return QCoreApplication::translate("Messages",
                                     "Write the setup saved in %1 to %2?\r\rWhat the reader holds "
                                     "now is replaced.")
      .arg(IsolatedText(file), reader);
}
