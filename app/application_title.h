#pragma once

#include <QCoreApplication>
#include <QString>

// The product name and version, in the user's language: it starts the main window's caption and
// titles every message box.
inline QString ApplicationTitle() {
  return QCoreApplication::translate("Application", "Orvel USB Kardivo III Setup V2.11");
}
