#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include "core/outcome.h"
#include "protocol/reader_frame.h"

// A reader's memory kept in a file of its own before the reader was written.
struct ReaderMemoryBackup {
  QString path;
  // SHA-256 of the 105 bytes, lower-case hexadecimal.
  QString sha256;
};

enum class BackupStatus { Written, NotWritten };
struct KeptBackup {
  Outcome<BackupStatus> outcome;
  ReaderMemoryBackup backup;
};

// Writes the memory, whole, into a new file FOLDER/NAME-TIME.bin, TIME being the UTC time as
// 20261214T234501Z and NAME the reader's name with anything but letters, digits, ".", "_" and "-"
// made "_". Never replaces a file: when the name is taken, "-2", "-3", ... go before ".bin". The
// folder is made when missing. On failure the message says why and no file is left behind.
KeptBackup WriteReaderMemoryBackup(const QString& folder, const QString& reader_name,
                                   const T_reader_image& memory, const QDateTime& time);

// What a reader's backups are named after: the serial the kernel knows for a hidraw node
// (/dev/hidrawN), else the device's own name ("hidraw3", "emulated:1").
QString ReaderBackupName(const QString& device_path);

// SHA-256 of the memory's 105 bytes, lower-case hexadecimal.
QString ReaderMemorySha256(const T_reader_image& memory);
