/*
 * Finds the user's folders from the environment anew at each call, and makes missing folders one
 * level at a time from the top down.
 */
#include "setup/folders.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "setup/file_name.h"

namespace {

QString XdgFolder(const char* variable, const QString& default_under_home) {
  const QString set = FileNameText(qgetenv(variable));
  if (!set.isEmpty() && QFileInfo(set).isAbsolute()) return QDir::cleanPath(set);
  return QDir::cleanPath(QDir::homePath() + u'/' + default_under_home);
}

}  // namespace

bool MakeFolderPath(const QString& path) {
  const QByteArray bytes = FileNameBytes(path);
  // The search starts at 1 to pass over a leading slash: "/a/b" gives "/a", then "/a/b".
  for (qsizetype slash = bytes.indexOf('/', 1);; slash = bytes.indexOf('/', slash + 1)) {
    const QByteArray folder = slash < 0 ? bytes : bytes.left(slash);
    if (!folder.isEmpty() && ::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
      return false;
    if (slash < 0) break;
  }
  // EEXIST is also what mkdir gives for a plain file, so the end of the path is checked; a link to
  // a folder passes.
  struct stat status {};
  if (::stat(bytes.constData(), &status) != 0) return false;
  if (S_ISDIR(status.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

QString UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")); }

QString UserDataFolder() { return XdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")); }
