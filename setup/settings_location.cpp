#include "setup/settings_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "setup/file_replacement.h"
#include "setup/folders.h"

namespace {

QString GeneralSettingsFileBeside(const QString& program_file) {
  return QFileInfo(program_file).fileName().contains(u'.')
             ? program_file.left(program_file.size() - 3) + QStringLiteral("INI")
             : program_file + QStringLiteral(".INI");
}

// A copy that creates nothing through a link. A copy that fails is not told of here: the file is
// then missing, and loading it creates the defaults or tells why it cannot.
void CopyFile(const QString& from, const QString& to) {
  if (!QFileInfo(from).isFile()) return;
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = source.readAll();
  if (source.error() != QFile::NoError) return;
  static_cast<void>(ReplaceFileContents(to, bytes.constData(), bytes.size()));
}

void TakeOverEarlierFile(const QString& in_config_folder, const QString& beside_program,
                         const QString& file) {
  if (QFileInfo(file).exists() || QFileInfo(file).isSymLink()) return;
  if (QFileInfo::exists(in_config_folder)) {
    if (!QFile::rename(in_config_folder, file)) CopyFile(in_config_folder, file);
    return;
  }
  CopyFile(beside_program, file);
}

}  // namespace

SettingsLocation SettingsLocationFor(const QString& program_file) {
  const QString beside = GeneralSettingsFileBeside(program_file);
  const QDir config(UserConfigFolder());
  const QString folder = config.filePath(QStringLiteral("kardivo-setup"));
  // A folder that cannot be made is told when its files are loaded or saved.
  (void)MakeFolderPath(folder);
  const QString name = QFileInfo(beside).fileName();
  const QString file = QDir(folder).filePath(name);
  TakeOverEarlierFile(config.filePath(name), beside, file);
  return {file, folder};
}
