#pragma once

#include <QString>
#include <QVariant>

// The program's preferences kept apart from the fixed-layout general-settings file, in
// $XDG_CONFIG_HOME/kardivo-setup/preferences.ini.

QVariant Preference(const QString& key, const QVariant& fallback = {});
// Stores one preference; empty when it was written, else the message that says where it failed.
QString StorePreference(const QString& key, const QVariant& value);
