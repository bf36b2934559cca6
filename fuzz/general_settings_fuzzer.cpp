// A general-settings file of any content: taken as it is when it holds the whole record (and
// then never changed), otherwise replaced by the defaults; saved and loaded again it is the same
// record.
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "setup/program_state.h"
#include "setup/setup_files.h"

namespace {

constexpr qsizetype kRecordSize = sizeof(T_general_settings);

QByteArray Settings() {
  return QByteArray(reinterpret_cast<const char*>(&State().general_settings), kRecordSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString path = ScratchPath("settings.INI");
  WriteScratchFile(path, file);

  ResetProgramState();
  State().global_vars.general_settings_file_path_name = path;
  const bool accepted = file.size() >= kRecordSize;
  FUZZ_CHECK(LoadGeneralSettings().status == (accepted ? FileStatus::Done : FileStatus::Rejected));
  if (accepted) {
    FUZZ_CHECK(Settings() == file.left(kRecordSize));
    FUZZ_CHECK(ReadScratchFile(path) == file);
  } else {
    const QByteArray loaded = Settings();
    SetDefaultGeneralSettings();
    FUZZ_CHECK(loaded == Settings());
    FUZZ_CHECK(ReadScratchFile(path) == loaded);
  }

  const QByteArray record = Settings();
  FUZZ_CHECK(SaveGeneralSettings().Succeeded());
  FUZZ_CHECK(ReadScratchFile(path) == record);
  std::memset(&State().general_settings, 0, kRecordSize);
  FUZZ_CHECK(LoadGeneralSettings().Succeeded());
  FUZZ_CHECK(Settings() == record);
  return 0;
}
