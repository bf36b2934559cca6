/*
 * Hands out paths in one temporary folder, made on first use, and writes or reads whole files
 * there, stopping the run when a file cannot be opened or fully written.
 */
#include "fuzz/scratch_folder.h"

#include <QFile>
#include <QTemporaryDir>

#include "fuzz/fuzz_check.h"

QString ScratchPath(const QString& name) {
  static QTemporaryDir folder;
  FUZZ_CHECK(folder.isValid());
  return folder.filePath(name);
}

void WriteScratchFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  FUZZ_CHECK(file.write(bytes) == bytes.size());
}

QByteArray ReadScratchFile(const QString& path) {
  QFile file(path);
  FUZZ_CHECK(file.open(QIODevice::ReadOnly));
  return file.readAll();
}
