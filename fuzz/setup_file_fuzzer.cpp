// A setup file of any content: it is accepted exactly when it is long enough and its version
// check passes, the file read is never changed, and an accepted record saved and loaded again is
// the same record.
#include <cstring>
#include <memory>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"

namespace {

constexpr qsizetype kRecordSize = sizeof(T_setup_data);

bool ShouldAccept(const QByteArray& file) {
  if (file.size() < kRecordSize) return false;
  const int compared = std::min<int>(uint8_t(file[0]), uint8_t(file[1]));
  return file.mid(2, compared) == "1.00";
}

QByteArray BytesOf(const T_setup_data& record) {
  return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString path = ScratchPath("read.stp");
  WriteScratchFile(path, file);

  auto record = std::make_unique<T_setup_data>();
  std::memset(record.get(), 0x5A, sizeof *record);
  const QByteArray before = BytesOf(*record);
  const bool accepted = ReadSetupFile(path, *record).Succeeded();
  FUZZ_CHECK(accepted == ShouldAccept(file));
  FUZZ_CHECK(ReadScratchFile(path) == file);
  FUZZ_CHECK(BytesOf(*record) == (accepted ? file.left(kRecordSize) : before));

  // The load of the current setup file: the defaults when rejected, the file's bytes when accepted.
  auto records = std::make_unique<SetupRecords>();
  StringToShortStr(path, records->general_settings.setup_file_name);
  FUZZ_CHECK(LoadSetupFile(*records).Succeeded() == accepted);
  FUZZ_CHECK(ReadScratchFile(path) == file);
  if (!accepted) return 0;
  FUZZ_CHECK(BytesOf(records->setup_data) == file.left(kRecordSize));

  const QString saved = ScratchPath("saved.stp");
  FUZZ_CHECK(SaveSetupFileAs(*records, saved).Succeeded());
  FUZZ_CHECK(ReadScratchFile(saved) == file.left(kRecordSize));
  std::memset(&records->setup_data, 0, sizeof(T_setup_data));
  FUZZ_CHECK(LoadSetupFile(*records).Succeeded());
  FUZZ_CHECK(BytesOf(records->setup_data) == file.left(kRecordSize));
  return 0;
}
