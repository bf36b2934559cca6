// A general-settings file of any content: taken as it is when it holds the whole record (and
// then never changed), otherwise replaced by the defaults; saved and loaded again it is the same
// record.
#include <cstring>
#include <memory>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "setup/setup_files.h"

namespace {

constexpr qsizetype kRecordSize = sizeof(T_general_settings);

QByteArray Settings(const SetupRecords& records) {
  return QByteArray(reinterpret_cast<const char*>(&records.general_settings), kRecordSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString path = ScratchPath("settings.INI");
  WriteScratchFile(path, file);

  auto records = std::make_unique<SetupRecords>();
  records->global_vars.general_settings_file_path_name = path;
  const bool accepted = file.size() >= kRecordSize;
  FUZZ_CHECK(LoadGeneralSettings(*records).status ==
             (accepted ? FileStatus::Done : FileStatus::Rejected));
  if (accepted) {
    FUZZ_CHECK(Settings(*records) == file.left(kRecordSize));
    FUZZ_CHECK(ReadScratchFile(path) == file);
  } else {
    const QByteArray loaded = Settings(*records);
    SetDefaultGeneralSettings(records->general_settings);
    FUZZ_CHECK(loaded == Settings(*records));
    FUZZ_CHECK(ReadScratchFile(path) == loaded);
  }

  const QByteArray record = Settings(*records);
  FUZZ_CHECK(SaveGeneralSettings(*records).Succeeded());
  FUZZ_CHECK(ReadScratchFile(path) == record);
  std::memset(&records->general_settings, 0, kRecordSize);
  FUZZ_CHECK(LoadGeneralSettings(*records).Succeeded());
  FUZZ_CHECK(Settings(*records) == record);
  return 0;
}
