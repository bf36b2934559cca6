#pragma once

#include <QString>
#include <QStringList>

// The xkb layouts offered for the preview of what a sequence types, the desktop's own first.
QStringList LayoutChoices(const QString& desktop_layout);

// The desktop's own layout, read where the system keeps it: XKB_DEFAULT_LAYOUT (with
// XKB_DEFAULT_VARIANT) when set, else XKBLAYOUT and XKBVARIANT of `keyboard_file` (Debian's
// /etc/default/keyboard, which the X server and the console are set up from); the first layout of
// a list; "us" when neither names one.
QString DesktopLayout(const QString& keyboard_file = QStringLiteral("/etc/default/keyboard"));
