#pragma once

#include <QString>
#include <optional>

#include "protocol/reader_frame.h"

// A reader's memory as kept in a file: exactly its 105 bytes.
struct SavedReaderMemory {
  std::optional<T_reader_image> memory;
  // Why the file cannot be written to a reader, in the user's language; empty when it can.
  QString problem;
};
SavedReaderMemory LoadSavedReaderMemory(const QString& path);
