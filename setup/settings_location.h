#pragma once

#include <QString>

// Where the program keeps its files.
struct SettingsLocation {
  // The general-settings file.
  QString general_settings_file;
  // The folder in which a setup file name without a folder is found.
  QString setup_folder;
};

// The general settings and the setup files named without a folder live in kardivo-setup/ under
// the user's configuration folder ($XDG_CONFIG_HOME, by default ~/.config), wherever the program
// is and whatever the working folder: never beside the program, which anyone may run from a
// folder others can write. The general-settings file is named after the program file, its last
// three characters replaced by "INI" (or ".INI" appended when it has no extension).
//
// Files of earlier versions are taken over once, while the folder has no general-settings file
// yet: one kept directly in the configuration folder is moved in, else one beside the program is
// copied in as the starting point.
SettingsLocation SettingsLocationFor(const QString& program_file);
