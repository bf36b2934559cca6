#pragma once

#include <QByteArray>
#include <QString>

// A folder for the files of the fuzz targets, kept for the whole run.
QString ScratchPath(const QString& name);
void WriteScratchFile(const QString& path, const QByteArray& bytes);
QByteArray ReadScratchFile(const QString& path);
