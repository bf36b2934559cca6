#pragma once

#include <QString>

// The one place that says where the user's folders are, by the XDG Base Directory rules: the
// variable's folder when it is an absolute path, else the default under $HOME (a relative path
// is ignored, so that nothing lands in whatever the working folder is).

// $XDG_CONFIG_HOME, by default ~/.config.
QString UserConfigFolder();
// $XDG_DATA_HOME, by default ~/.local/share.
QString UserDataFolder();

// Makes the folder and those above it that are missing (names as bytes, setup/file_name.h); false
// with errno when one cannot be made.
bool MakeFolderPath(const QString& path);
