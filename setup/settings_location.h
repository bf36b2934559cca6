#pragma once

#include <QString>

// Where the program keeps its files.
struct SettingsLocation {
  // The general-settings file.
  QString general_settings_file;
  // The folder in which a setup file name without a folder is found; empty for the current
  // directory.
  QString setup_folder;
};

// The general-settings file of a program file is the program file with its last three characters
// replaced by "INI" (or ".INI" appended when it has no extension). It lives beside the program
// when that folder is writable. Otherwise, and always for a program in the folder it is installed
// to (which root could write), it lives in kardivo-setup/ under the user's configuration folder,
// together with the setup files named without a folder; a file that an earlier version kept
// directly in the configuration folder is moved there once.
SettingsLocation SettingsLocationFor(const QString& program_file);

// The folder the programs are installed to (bin/ under the configured installation prefix).
QString InstalledProgramFolder();
