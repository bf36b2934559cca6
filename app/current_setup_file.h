#pragma once

#include <QString>

#include "setup/records.h"

// Where Save writes the current setup file: a name without a folder is found in the setup folder,
// when the program has one (as setup/setup_files.cpp resolves it).
QString CurrentSetupFilePath();

// Whether the current setup file already holds `record`, byte for byte, so that saving it would
// change nothing. A file that is missing, cannot be read or is shorter than a record does not.
// Bytes past the record are no part of a setup and are not compared.
bool CurrentSetupFileHolds(const T_setup_data& record);
