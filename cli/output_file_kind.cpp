/*
 * Judges a path by what stat finds there, following symbolic links, without opening it.
 */
#include "cli/output_file_kind.h"

#include <sys/stat.h>

#include "setup/file_name.h"

bool IsWritableOutputKind(const QString& path) {
  struct stat info {};
  if (::stat(FileNameBytes(path).constData(), &info) != 0) return true;  // to be created
  return S_ISREG(info.st_mode) || S_ISCHR(info.st_mode);
}
