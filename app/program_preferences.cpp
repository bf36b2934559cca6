#include "app/program_preferences.h"

#include <QCoreApplication>
#include <QSettings>

#include "core/message_text.h"

namespace {

const QString kKeepPreviousKey = QStringLiteral("backup/keep_previous");

const QString kOrganization = QStringLiteral("kardivo-setup");
const QString kPreferencesFile = QStringLiteral("preferences");

}  // namespace

bool KeepPreviousSetupPreference() {
  const QSettings preferences(QSettings::IniFormat, QSettings::UserScope, kOrganization,
                              kPreferencesFile);
  return preferences.value(kKeepPreviousKey, false).toBool();
}

QString StoreKeepPreviousSetupPreference(bool keep) {
  QSettings preferences(QSettings::IniFormat, QSettings::UserScope, kOrganization,
                        kPreferencesFile);
  preferences.setValue(kKeepPreviousKey, keep);
  preferences.sync();
  if (preferences.status() == QSettings::NoError) return {};
  return QCoreApplication::translate("Messages", "The preferences could not be written to %1.")
      .arg(IsolatedText(preferences.fileName()));
}
