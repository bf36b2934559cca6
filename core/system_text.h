#pragma once

#include <QString>

// Text that comes from a device or the system (a product name, a serial, a physical path, a sysfs
// value) as a terminal, a log or a window may show it: each character that does not print
// (control characters, escape sequences' introducers, direction and other format marks, lone
// surrogates) and the backslash are written as \xHH or \u{HHHH}, so that no device can drive the
// terminal or reorder what is shown around it.
QString EscapedSystemText(const QString& text);
