#pragma once

#include <QByteArray>
#include <QString>

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

// A valid setup file ("1.00") whose other bytes all differ from the defaults, so that every byte
// that passes through a load and a save unchanged can be told from a reset one.
QByteArray CraftedSetupFile(int size = 10001);
