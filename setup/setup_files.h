#pragma once

#include <QCoreApplication>
#include <QString>

#include "core/outcome.h"
#include "setup/records.h"

// Messages of the file procedures, in the user's language.
inline QString OldSetupFileMessage() {
  return QCoreApplication::translate("Messages", "Old setup file. Started with default");
}
inline QString OldGeneralSettingsMessage() {
  return QCoreApplication::translate("Messages", "Old MCR definitions file. Started with default");
}
inline QString WriteErrorMessage() {
  return QCoreApplication::translate("Messages", "Error writing setup file");
}
inline const QString kDefaultSetupFileName = QStringLiteral("default.stp");

enum class FileStatus {
  Done,
  // There was no file: the defaults are in place and have been written.
  DefaultsWritten,
  // Not a file of this version (too short, or another version).
  Rejected,
  // The operating system refused a step; the message says which and why.
  Refused,
  // Not every byte was written; the previous file is untouched.
  ShortWrite,
  // The general-settings file cannot hold the name.
  UnfitName,
};
// The message is empty when there is nothing to tell the user.
using FileOutcome = Outcome<FileStatus>;

void SetDefaultSetup(T_setup_data& setup_data);
void SetDefaultGeneralSettings(T_general_settings& general_settings);

// The procedures below work on the records they are given: the general settings are kept in
// global_vars.general_settings_file_path_name, the setup in the file that general_settings names.

// A general-settings file that is missing or too short is replaced by the defaults.
FileOutcome LoadGeneralSettings(SetupRecords& records);
// Saves replace the file as a whole (ReplaceFileContents): one that fails leaves the previous file
// byte for byte. A setup file that could not be written in full is a ShortWrite told as "Error
// writing setup file"; every other failure, the general-settings file's included, is Refused with
// the system's reason.
FileOutcome SaveGeneralSettings(const SetupRecords& records);
// A setup file that is missing is created with the default setup; one that is rejected leaves the
// default setup in place.
FileOutcome LoadSetupFile(SetupRecords& records);
FileOutcome SaveSetupFile(const SetupRecords& records);
// When the file is refused, rejected or cannot be read, nothing has changed.
FileOutcome OpenSetupFile(SetupRecords& records, const QString& name);
// On any failure the previous name stays current.
FileOutcome SaveSetupFileAs(SetupRecords& records, const QString& name);

// The current setup file name as text.
QString CurrentSetupFileName(const SetupRecords& records);
// Where the current setup file is: a name without a folder is found in the setup folder.
QString CurrentSetupFilePath(const SetupRecords& records);
// Whether the current setup file already holds `record`, byte for byte, so that saving it would
// change nothing. A file that is missing, cannot be read or is shorter than a record does not.
// Bytes past the record are no part of a setup and are not compared.
bool CurrentSetupFileHolds(const SetupRecords& records, const T_setup_data& record);

// Reads a setup file with the checks of LoadSetupFile, without touching any other record or
// file; record changes only when the file is accepted.
FileOutcome ReadSetupFile(const QString& path, T_setup_data& record);

// A refusal text for a setup file name that the general-settings file cannot hold, or empty.
QString SetupFileNameProblem(const QString& name);
