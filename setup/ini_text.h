#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

// Values as the text of an INI file that QSettings (IniFormat) reads back as the same values:
// keys "group/name" under [group], the others under [General]; strings, string lists, booleans
// and numbers.
QByteArray IniText(const QMap<QString, QVariant>& values);
