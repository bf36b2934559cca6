/*
 * Looks first for an executable regular file beside the program, so that another kardivo on PATH
 * cannot take its place.
 */
#include "app/batch_tool.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString FindBatchTool(const QString& program_folder) {
  const QString name = QStringLiteral("kardivo");
  const QFileInfo beside(QDir(program_folder).filePath(name));
  if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
  return QStandardPaths::findExecutable(name);
}
