#pragma once

#include <QString>

// The command-line tool whose workers the batch window runs: `kardivo` beside the window program
// (both are in the build's bin/ folder, and installed side by side), else the first on PATH;
// empty when there is none.
QString FindBatchTool(const QString& program_folder);
