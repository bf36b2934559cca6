#pragma once

#include <QByteArray>
#include <QString>

// The trace of a run, kept as it grows and written as a whole at the end, as every file is (the
// file module: beside the target, synced, renamed): an existing file is only ever replaced by a
// whole trace, and a run cut short leaves it as it was. A character device (a terminal,
// /dev/null) is written to directly.
class TraceFile {
 public:
  TraceFile() = default;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Checks that the file can be written (no link of another user's, a regular file or none);
  // false with *error when it cannot.
  bool Open(const QString& path, QString* error);
  void WriteLine(const QByteArray& line);
  // Writes the trace; why it could not be written in full, empty when it was or none was opened.
  QString End();

 private:
  QString path_;
  QByteArray lines_;
  bool open_ = false;
};
