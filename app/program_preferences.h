#pragma once

#include <QString>

// The program's preferences kept apart from the general-settings file, in
// ~/.config/kardivo-setup/preferences.ini.

// Whether each reader's memory is saved before it is programmed; off unless the user turned it on.
bool KeepPreviousSetupPreference();
// Stores the preference; the reason when it could not be written, empty when it was.
QString StoreKeepPreviousSetupPreference(bool keep);
