#include "setup/preferences.h"

#include <QCoreApplication>
#include <QSettings>

#include "core/message_text.h"
#include "setup/file_replacement.h"
#include "setup/folders.h"
#include "setup/ini_text.h"

namespace {

// Found anew each time: the configuration folder may change while the program runs (tests).
QString PreferencesPath() {
  return UserConfigFolder() + QStringLiteral("/kardivo-setup/preferences.ini");
}

}  // namespace

QVariant Preference(const QString& key, const QVariant& fallback) {
  return QSettings(PreferencesPath(), QSettings::IniFormat).value(key, fallback);
}

// QSettings only reads the file: it writes in place of links and creates their targets, so the
// file is written as every other file is.
QString StorePreference(const QString& key, const QVariant& value) {
  const QString path = PreferencesPath();
  QMap<QString, QVariant> values;
  {
    const QSettings stored(path, QSettings::IniFormat);
    for (const QString& stored_key : stored.allKeys())
      values.insert(stored_key, stored.value(stored_key));
  }
  values.insert(key, value);
  const QByteArray text = IniText(values);
  // A folder that cannot be made is told by the write that follows.
  (void)MakeFolderPath(UserConfigFolder() + QStringLiteral("/kardivo-setup"));
  if (ReplaceFileContents(path, text.constData(), text.size()).Succeeded()) return {};
  return QCoreApplication::translate("Messages", "The preferences could not be written to %1.")
      .arg(IsolatedText(path));
}
