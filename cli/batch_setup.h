#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "protocol/reader_frame.h"
#include "setup/records.h"

// The one setup of a batch. The batch reads and checks the user's setup file once; every worker
// is then given those bytes, a copy of the checked setup record in a folder of the batch's own,
// so that a file changed or renamed during the batch changes no reader and the log's SHA-256 is
// what each reader got.
class BatchSetup {
 public:
  // file is the setup file as the user named it (empty for the default setup), fixed the value
  // of --fixed (empty for the custom setup); setup_data holds the file's setup, checked.
  // False, with *error set, when the copy cannot be written.
  bool Prepare(const QString& file, const QString& fixed, const T_setup_data& setup_data,
               QString* error);

  // The same for a saved reader memory (an audit's expected memory): the worker is given
  // "--image" and a copy of its bytes.
  bool PrepareImage(const QString& file, const T_reader_image& memory, QString* error);

  // What a worker is given: options, then "--" and the copy.
  const QStringList& WorkerArguments() const { return worker_arguments_; }
  // The setup as the log names it: the user's file and the SHA-256 of the copy, or the fixed
  // setup.
  const QJsonObject& LogFields() const { return log_fields_; }

 private:
  // Writes the bytes into the batch's folder under name; the copy's path, or empty with *error set.
  QString Copy(const QString& name, const QByteArray& bytes, QString* error);

  QTemporaryDir folder_;
  QStringList worker_arguments_;
  QJsonObject log_fields_;
};
