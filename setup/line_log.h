#pragma once

#include <QByteArray>
#include <QString>

// A log that several programs append whole lines to (the batch log). It is opened without
// following a link, except the user's own link to an existing regular file, and never creates a
// file through a link. Each line lands whole or not at all: a write that falls short is undone
// (the file cut back to where it ended before) and told; a last line that some earlier writer
// left without its line break gets one before the next line. A character device (/dev/null, a
// terminal) is written to as it is.

// Opens or creates the log: its descriptor, or -1 with *why (the system's reason).
int OpenLineLog(const QString& path, QString* why);
// Appends `line` and its line break; empty, or why it was not written.
QString AppendLogLine(int log, const QByteArray& line);
