/*
 * Reads the list from the preferences at every call and keeps no copy, so a change made through
 * another object is seen.
 */
#include "app/recent_files.h"

#include "setup/preferences.h"

namespace {

const QString kKey = QStringLiteral("recent/files");

}  // namespace

QStringList RecentFiles::Files() const {
  QStringList files = Preference(kKey).toStringList();
  // Cleaned before the cut, so that empty or repeated entries use up no place.
  files.removeAll(QString());
  files.removeDuplicates();
  return files.mid(0, kMaximum);
}

QString RecentFiles::Add(const QString& path) {
  QStringList files = Files();
  files.removeAll(path);
  files.prepend(path);
  return Store(files.mid(0, kMaximum));
}

QString RecentFiles::Remove(const QString& path) {
  QStringList files = Files();
  if (files.removeAll(path) == 0) return {};
  return Store(files);
}

QString RecentFiles::Store(const QStringList& files) { return StorePreference(kKey, files); }
