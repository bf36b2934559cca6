#pragma once

#include <QString>

#include "protocol/reader_frame.h"

// Whether the path names a reader memory image: a regular file of exactly 105 bytes.
bool IsMemoryImageFile(const QString& path);

// Reads a reader memory image; false, with *error telling why, when the file cannot be read or is
// not 105 bytes long.
bool ReadMemoryImageFile(const QString& path, T_reader_image& memory, QString* error);

// Writes the 105 bytes to the file, replacing it as a whole; false, with *error set, when it
// could not be written in full (the previous file is then left as it was).
bool WriteMemoryImageFile(const QString& path, const T_reader_image& memory, QString* error);
