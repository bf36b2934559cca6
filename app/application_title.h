#pragma once

#include <QString>

// Names the task-bar button and titles every message box.
inline const QString kApplicationTitle = QStringLiteral("Orvel USB Kardivo III Setup V2.11");
