#pragma once

#include <QString>

// Whether a file named for the tool to write (a trace, a batch log) may be opened without
// blocking: a regular file, a character device (/dev/stderr, /dev/null), or one to be created.
// A FIFO or a socket would wait for a reader at the other end; a directory cannot be written.
bool IsWritableOutputKind(const QString& path);
