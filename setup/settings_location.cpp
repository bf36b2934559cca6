#include "setup/settings_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString GeneralSettingsFileBeside(const QString& program_file) {
  return QFileInfo(program_file).fileName().contains(u'.')
             ? program_file.left(program_file.size() - 3) + QStringLiteral("INI")
             : program_file + QStringLiteral(".INI");
}

// The general-settings file of earlier versions sat directly in the configuration folder.
void MoveEarlierFileIn(const QString& earlier, const QString& file) {
  if (QFileInfo::exists(file) || !QFileInfo::exists(earlier)) return;
  if (!QFile::rename(earlier, file)) QFile::copy(earlier, file);
}

}  // namespace

QString InstalledProgramFolder() { return QStringLiteral(KARDIVO_INSTALL_BINDIR); }

SettingsLocation SettingsLocationFor(const QString& program_file) {
  const QString beside = GeneralSettingsFileBeside(program_file);
  const QString program_folder = QFileInfo(program_file).absolutePath();
  if (program_folder != InstalledProgramFolder() && QFileInfo(program_folder).isWritable())
    return {beside, QString()};

  const QDir config(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  const QString folder = config.filePath(QStringLiteral("kardivo-setup"));
  QDir().mkpath(folder);
  const QString name = QFileInfo(beside).fileName();
  const QString file = QDir(folder).filePath(name);
  MoveEarlierFileIn(config.filePath(name), file);
  return {file, folder};
}
