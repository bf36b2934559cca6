/*
 * Loads and saves two fixed-size records, the general settings and the setup, as raw memory
 * images: a file is the struct's bytes and nothing else. The general settings have to be in place
 * first, because they hold the name from which CurrentSetupFilePath derives where the setup file
 * is. Reads go through ReadFileInto, which leaves it to its callers to notice a file that ends
 * before the record does, and saves go through ReplaceFileContents. Loading sets defaults before
 * it looks at the disk, while opening another setup file works on a copy and changes the records
 * only once the file is accepted.
 */
#include "setup/setup_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/message_text.h"
#include "setup/file_name.h"
#include "setup/file_refusal.h"
#include "setup/file_replacement.h"
#include "setup/short_string.h"

namespace {

const QString kVersion = QStringLiteral("1.00");

// Writes the length and four characters without a terminator; whatever the field held after them
// stays there.
void SetVersion(ShortStr& version) {
  version.length = 4;
  std::memcpy(version.chars, "1.00", 4);
}

// An open file descriptor, closed when it goes out of scope.
struct Descriptor {
  explicit Descriptor(int opened) : fd(opened) {}
  ~Descriptor() {
    if (fd >= 0) (void)::close(fd);  // read only: closing cannot lose data
  }
  // A copy would close the same descriptor twice, the second time perhaps after its number had
  // been given to another file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  const int fd;
};

// Reads up to `size` bytes of the file into `buffer`, leaving in `read` how many were read. Only a
// regular file is read: opening a named pipe would wait for a writer, and a device may never end.
// The open does not block, and the type is checked on the opened file itself.
FileOutcome ReadFileInto(const QString& path, void* buffer, qint64 size, qint64& read) {
  read = 0;
  // O_CLOEXEC keeps the descriptor out of any program this process starts while the file is open.
  const Descriptor file(::open(FileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd < 0) return Refusal(FileStep::Open, path, SystemReason());
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return Refusal(FileStep::Open, path, SystemReason());
  if (!S_ISREG(status.st_mode)) {
    return Refusal(FileStep::Open, path, NotRegularFileReason(status.st_mode));
  }
  // One read may return less than asked for, so each pass goes on where the last one stopped: with
  // size 100 and a first read of 60 bytes, the next asks for 40 at offset 60. The end of the file
  // leaves the loop early and still counts as success, so callers must compare `read` with the
  // size they need. Bytes past `size` are not looked at, so a longer file is accepted.
  while (read < size) {
    const ssize_t got = ::read(file.fd, static_cast<char*>(buffer) + read, size_t(size - read));
    // The result is -1 here, so this has to come before it is added to `read`.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Refusal(FileStep::Read, path, SystemReason());
    if (got == 0) break;
    read += got;
  }
  return {};
}

// Both lengths come from the file, and the smaller one decides how many characters are compared;
// that piece must equal 1.00 as a whole. With a compare length of 4, a stored 1.00ab passes; with
// a compare length of 3, even 1.00 is rejected, since only 1.0 is left.
bool VersionAccepted(const T_setup_data& record) {
  const int compared = std::min<int>(record.version_compare_length, record.version.length);
  const QByteArray version(reinterpret_cast<const char*>(record.version.chars), compared);
  return version == kVersion.toLatin1();
}

}  // namespace

void SetDefaultSetup(T_setup_data& setup) {
  setup.version_compare_length = 4;
  SetVersion(setup.version);
  setup.track1 = 0;
  setup.track2 = 1;
  setup.track3 = 0;
  setup.aamva = 0;
  setup.checksum = 0;
  setup.bf_checksum = 0;
  setup.reserved = 0;
  setup.min_chars = 1;
  setup.max_chars = 37;
  setup.from_pos = 1;
  setup.chars_to_send = 37;
  // A length of zero empties the text; characters already behind it are left in the record.
  for (SequenceSlot& slot : setup.sequences) {
    slot.spare = 0;
    slot.text.length = 0;
  }
  // The fill goes to the file with the rest of the record, so it is given a defined content.
  std::memset(setup.fill, 0, sizeof setup.fill);
}

void SetDefaultGeneralSettings(T_general_settings& settings) {
  settings.version_compare_length = 4;
  SetVersion(settings.version);
  settings.name_spare = 11;
  // The default name has no folder, so CurrentSetupFilePath looks for it in the setup folder when
  // one is set.
  StringToShortStr(kDefaultSetupFileName, settings.setup_file_name);
  for (SpareString& spare : settings.spares) {
    spare.spare = 0;
    spare.text.length = 0;
  }
  std::memset(settings.fill, 0, sizeof settings.fill);
}

// With the defaults set first, a missing file needs no more than a save. A successful load returns
// an outcome without a message.
FileOutcome LoadGeneralSettings(SetupRecords& records) {
  T_general_settings& settings = records.general_settings;
  SetDefaultGeneralSettings(settings);
  const QString& path = records.global_vars.general_settings_file_path_name;
  if (!QFileInfo::exists(path)) return SaveGeneralSettings(records);
  qint64 read = 0;
  if (FileOutcome outcome = ReadFileInto(path, &settings, sizeof settings, read);
      !outcome.Succeeded())
    return outcome;
  // Only the size is checked here. A short file has already overwritten the front of the record,
  // so the defaults are set again before they are saved. Even when that save succeeds the outcome
  // is Rejected, so that the user is told the old definitions were dropped.
  if (read < qint64{sizeof settings}) {
    SetDefaultGeneralSettings(settings);
    if (FileOutcome saved = SaveGeneralSettings(records); !saved.Succeeded()) return saved;
    return {FileStatus::Rejected, OldGeneralSettingsMessage()};
  }
  return {};
}

FileOutcome SaveGeneralSettings(const SetupRecords& records) {
  const T_general_settings& settings = records.general_settings;
  FileOutcome saved = ReplaceFileContents(records.global_vars.general_settings_file_path_name,
                                          &settings, sizeof settings);
  // Not a setup file: the system's reason is told, as for any other failed step.
  if (saved.status == FileStatus::ShortWrite) saved.status = FileStatus::Refused;
  return saved;
}

QString CurrentSetupFilePath(const SetupRecords& records) {
  QString name = CurrentSetupFileName(records);
  const QString& folder = records.setup_folder;
  // fileName() drops everything up to the last slash, so it equals the name only when there is no
  // slash. With the setup folder /data, default.stp becomes /data/default.stp, while /tmp/a.stp
  // and sub/a.stp are returned as they are.
  if (folder.isEmpty() || QFileInfo(name).fileName() != name) return name;
  return QDir(folder).filePath(name);
}

bool CurrentSetupFileHolds(const SetupRecords& records, const T_setup_data& record) {
  auto file = std::make_unique<T_setup_data>();
  qint64 read = 0;
  // The order of the tests matters: the contents are compared only after the read succeeded and
  // delivered a whole record.
  return ReadFileInto(CurrentSetupFilePath(records), file.get(), sizeof record, read).Succeeded() &&
         read == qint64{sizeof record} && std::memcmp(file.get(), &record, sizeof record) == 0;
}

QString CurrentSetupFileName(const SetupRecords& records) {
  return ShortStrToString(records.general_settings.setup_file_name);
}

// The file is read into a separate buffer and copied over in one assignment after both checks. The
// size is tested first, so the version is looked at only in a complete record.
FileOutcome ReadSetupFile(const QString& path, T_setup_data& record) {
  auto buffer = std::make_unique<T_setup_data>();
  qint64 read = 0;
  if (FileOutcome outcome = ReadFileInto(path, buffer.get(), sizeof(T_setup_data), read);
      !outcome.Succeeded())
    return outcome;
  if (read < qint64{sizeof(T_setup_data)} || !VersionAccepted(*buffer))
    return {FileStatus::Rejected, OldSetupFileMessage()};
  record = *buffer;
  return {};
}

FileOutcome LoadSetupFile(SetupRecords& records) {
  const QString name = CurrentSetupFilePath(records);
  // ReadSetupFile leaves its target alone on failure, so these defaults are what remains when the
  // file is refused or rejected.
  SetDefaultSetup(records.setup_data);
  if (!QFileInfo::exists(name)) {
    if (FileOutcome saved = SaveSetupFile(records); !saved.Succeeded()) return saved;
    return {FileStatus::DefaultsWritten, {}};
  }
  return ReadSetupFile(name, records.setup_data);
}

FileOutcome SaveSetupFile(const SetupRecords& records) {
  const T_setup_data& setup = records.setup_data;
  FileOutcome saved = ReplaceFileContents(CurrentSetupFilePath(records), &setup, sizeof setup);
  if (saved.status == FileStatus::ShortWrite) saved.message = WriteErrorMessage();
  return saved;
}

// The name is checked before any disk access, because it must later fit the short string in the
// general settings. The setup and the name change together at the end. Only memory changes: the
// new name reaches the disk with the next SaveGeneralSettings.
FileOutcome OpenSetupFile(SetupRecords& records, const QString& name) {
  if (const QString problem = SetupFileNameProblem(name); !problem.isEmpty())
    return {FileStatus::UnfitName, problem};
  if (!QFileInfo::exists(name))
    return Refusal(FileStep::Open, name, QCoreApplication::translate("Messages", "No such file"));
  auto loaded = std::make_unique<T_setup_data>(records.setup_data);
  if (FileOutcome outcome = ReadSetupFile(name, *loaded); !outcome.Succeeded()) return outcome;
  records.setup_data = *loaded;
  StringToShortStr(name, records.general_settings.setup_file_name);
  return {};
}

FileOutcome SaveSetupFileAs(SetupRecords& records, const QString& name) {
  if (const QString problem = SetupFileNameProblem(name); !problem.isEmpty())
    return {FileStatus::UnfitName, problem};
  ShortStr& current = records.general_settings.setup_file_name;
  const ShortStr previous = current;
  // SaveSetupFile takes its path from the current name, so the new name must be in place before
  // the save and is put back if the save fails.
  StringToShortStr(name, current);
  FileOutcome saved = SaveSetupFile(records);
  if (!saved.Succeeded()) current = previous;
  return saved;
}

QString SetupFileNameProblem(const QString& name) {
  if (FitsShortStr(name)) return {};
  return QCoreApplication::translate(
             "Messages",
             "The file name \"%1\" cannot be kept as the current setup file: it is longer than "
             "255 bytes or holds characters outside code page 1255 (Hebrew). Choose a shorter name "
             "or a folder and name without such characters.")
      .arg(IsolatedText(QDir::toNativeSeparators(name)));
}
