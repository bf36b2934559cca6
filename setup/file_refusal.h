#pragma once

#include <sys/types.h>

#include <QString>

#include "setup/setup_files.h"

// The file step that the system, or the program, refused.
enum class FileStep { Open, Read, Create, Write };

// "Cannot open "PATH": WHY" (or read, create, write), the way every refused file step is told, in
// the user's language. `why` is put in as it is: the system's reason, or the program's own,
// already translated.
FileOutcome Refusal(FileStep step, const QString& path, const QString& why);

// The system's words for the last error (errno).
QString SystemReason();

// Why a file that is not a regular file is refused: "it is a folder, not a regular file", ...
QString NotRegularFileReason(mode_t mode);
