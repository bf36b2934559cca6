#pragma once

#include <QByteArray>
#include <QString>

#include "core/outcome.h"

enum class NewFileStatus {
  Written,
  // A file of that name is there already: it is left as it was.
  Exists,
  // The system refused a step; the message says which and why. No file of that name was made.
  Refused,
};
using NewFileOutcome = Outcome<NewFileStatus>;

// Writes bytes into a file of that name that does not exist yet, whole or not at all: the bytes go
// to a hidden file in the same folder, which is synced and only then given the name, never in
// place of a file that is there (nor a link).
NewFileOutcome WriteNewFile(const QString& path, const QByteArray& bytes);
