#pragma once

#include <QByteArray>
#include <QString>

// A file written a line at a time, each line handed to the system at once, so that the file shows
// how far the work got whatever ends it. The first failure (no space, a file too large, an I/O
// error) is kept and ends the writing; the end syncs and closes the file and tells of a failure
// there too, which a full disk or a network file system may report only then.
class TraceFile {
 public:
  TraceFile() = default;
  ~TraceFile();
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Creates the file or empties it; false with *error when it cannot be written.
  bool Open(const QString& path, QString* error);
  void WriteLine(const QByteArray& line);
  // Why the file could not be written in full; empty when it was, or when none was opened.
  QString End();

 private:
  void Failed();

  QString path_;
  int descriptor_ = -1;
  QString error_;
};
