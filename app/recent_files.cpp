#include "app/recent_files.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

#include "core/message_text.h"

namespace {

const QString kKey = QStringLiteral("recent/files");

// The file QSettings(IniFormat, UserScope, "kardivo-setup", "preferences") names, found anew each
// time: QSettings would keep the configuration folder it saw first for the whole run.
QSettings Preferences() {
  return QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       QStringLiteral("/kardivo-setup/preferences.ini"),
                   QSettings::IniFormat);
}

}  // namespace

QStringList RecentFiles::Files() const {
  QStringList files = Preferences().value(kKey).toStringList();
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

QString RecentFiles::Store(const QStringList& files) {
  QSettings preferences = Preferences();
  preferences.setValue(kKey, files);
  preferences.sync();
  if (preferences.status() == QSettings::NoError) return {};
  return QCoreApplication::translate("Messages",
                                     "The list of recent files could not be saved in %1.")
      .arg(IsolatedText(preferences.fileName()));
}
