#pragma once

#include <QString>

#include "setup/setup_files.h"

// Replaces a file as a whole. The bytes go to a new file in the same folder, which is synced to
// the disk and only then renamed over the old one: a write, sync or rename that fails (no space,
// quota, I/O error, file too large) leaves the previous file byte for byte, and no crash can leave
// a file half written.
//
// No file is ever created through a symbolic link. A link that belongs to the user running the
// program and leads to an existing regular file is followed, so that a setup file the user keeps
// elsewhere and links to is saved where it is; any other link, and anything that is not a regular
// file, is refused.
//
// ShortWrite when not every byte could be written (the message tells the system's reason, which
// is also the detail); Refused when another step failed.
FileOutcome ReplaceFileContents(const QString& path, const void* data, qint64 size);

// Whether ReplaceFileContents would take the name, before anything is written: Refused with the
// reason when not.
FileOutcome CheckReplaceable(const QString& path);
