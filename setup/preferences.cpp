#include "setup/preferences.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

#include "core/message_text.h"

namespace {

// Found anew each time: QSettings's own user scope keeps the folder it saw first for the whole run.
QSettings PreferencesFile() {
  return QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       QStringLiteral("/kardivo-setup/preferences.ini"),
                   QSettings::IniFormat);
}

}  // namespace

QVariant Preference(const QString& key, const QVariant& fallback) {
  return PreferencesFile().value(key, fallback);
}

QString StorePreference(const QString& key, const QVariant& value) {
  QSettings preferences = PreferencesFile();
  preferences.setValue(key, value);
  preferences.sync();
  if (preferences.status() == QSettings::NoError) return {};
  return QCoreApplication::translate("Messages", "The preferences could not be written to %1.")
      .arg(IsolatedText(preferences.fileName()));
}
