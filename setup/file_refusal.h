#pragma once

#include <sys/types.h>

#include <QString>

#include "setup/setup_files.h"

// "ACTION "PATH": WHY", the way every refused file step is told.
FileOutcome Refusal(const QString& action, const QString& path, const QString& why);

// The system's words for the last error (errno).
QString SystemReason();

// What a file that is not a regular file is ("a folder", "a named pipe (FIFO)", ...).
QString KindOf(mode_t mode);
