#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>

// What a file was when a program last read or wrote it, to tell whether another program has
// changed it since.
struct FileIdentity {
  bool exists = false;
  qint64 size = 0;
  qint64 modified_ns = 0;
  QByteArray sha256;
};

// The file's identity now (following links); not `exists` when it cannot be read.
FileIdentity IdentityOf(const QString& path);

// Whether a save would replace something other than what `known` says the file was: another
// size or modification time, or, where those match, other content; or a file where there was
// none. A file that is gone now holds nothing a save could lose.
bool ChangedSince(const FileIdentity& known, const QString& path);

// Whether two names lead to one file (the same device and inode).
bool SameFile(const QString& first, const QString& second);
