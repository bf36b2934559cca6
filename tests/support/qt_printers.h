#pragma once

#include <QString>
#include <ostream>

// GoogleTest prints Qt strings as text, in quotes, instead of as raw bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
