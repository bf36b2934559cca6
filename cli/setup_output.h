#pragma once

#include <QJsonObject>
#include <QString>

#include "protocol/reader_memory_decoder.h"
#include "setup/records.h"

// A setup file's fields as "kardivo show" prints them: one JSON object, or a line per field.
QJsonObject SetupAsJson(const T_setup_data& setup);
QString SetupAsText(const T_setup_data& setup);

// What a reader's memory holds: the setup's keys from track1 to slots (the Track 2 texts in slots
// 1 and 4), then "fixed_setup", "exact" and, when not exact, "reason".
QJsonObject MemoryAsJson(const DecodedReaderMemory& decoded);
QString MemoryAsText(const DecodedReaderMemory& decoded);
