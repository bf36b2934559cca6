#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The xkb layouts offered for the preview of what a sequence types, the desktop's own first.
QStringList LayoutChoices(const QString& desktop_layout);

// What the system's XKB registry calls each layout it knows, by the name a choice carries: "de"
// is "German", "de(nodeadkeys)" "German (no dead keys)". Empty when the registry cannot be read.
// Reading the registry takes tens of milliseconds: it is read when the names are to be shown.
QHash<QString, QString> LayoutDescriptions();

// The desktop's own layout, read where the system keeps it: XKB_DEFAULT_LAYOUT (with
// XKB_DEFAULT_VARIANT) when set, else XKBLAYOUT and XKBVARIANT of `keyboard_file` (Debian's
// /etc/default/keyboard, which the X server and the console are set up from); the first layout of
// a list; "us" when neither names one.
QString DesktopLayout(const QString& keyboard_file = QStringLiteral("/etc/default/keyboard"));
