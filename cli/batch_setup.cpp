/*
 * Turns the expected setup into a private copy, the worker arguments that point to it and the
 * fields that identify it in the log. Prepare and PrepareImage both write through Copy and hash
 * the very buffer they wrote. Each appends to the arguments but replaces the log fields, so one
 * object serves one successful preparation.
 */
#include "cli/batch_setup.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "setup/file_replacement.h"

namespace {

const QString kProcDescriptor = QStringLiteral("/proc/self/fd/");

// A file the tool was given by a descriptor (a name that is not UTF-8) is logged by its real
// name, as far as text can hold it.
QString UserFileName(const QString& file) {
  if (!file.startsWith(kProcDescriptor)) return file;
  QByteArray target(4096, '\0');
  const ssize_t length = ::readlink(QFile::encodeName(file).constData(), target.data(),
                                    static_cast<size_t>(target.size()));
  // readlink cuts a long target without an error, so a completely filled buffer may be incomplete;
  // the link's own text is kept then, as on failure.
  if (length <= 0 || length == target.size()) return file;
  // readlink adds no terminating zero, so the length bounds the text. Bytes that are not UTF-8
  // become replacement characters.
  return QString::fromUtf8(target.left(length));
}

}  // namespace

bool BatchSetup::Prepare(const QString& file, const QString& fixed, const T_setup_data& setup_data,
                         QString* error) {
  // This has to precede the "--" added below, after which everything is an operand.
  if (!fixed.isEmpty()) worker_arguments_ << QStringLiteral("--fixed") << fixed;
  if (file.isEmpty()) {
    log_fields_ = fixed.isEmpty() ? QJsonObject{{"setup_file", ""}}
                                  : QJsonObject{{"fixed_setup", fixed.toInt()}};
    return true;
  }
  // The record's raw memory is the file's content, so the copy is exactly sizeof setup_data bytes
  // long.
  const QByteArray bytes(reinterpret_cast<const char*>(&setup_data), sizeof setup_data);
  const QString copy = Copy(QStringLiteral("setup.stp"), bytes, error);
  if (copy.isEmpty()) return false;
  worker_arguments_ << QStringLiteral("--") << copy;
  log_fields_ = {
      {"setup_file", UserFileName(file)},
      {"setup_sha256",
       QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())}};
  if (!fixed.isEmpty()) log_fields_.insert(QStringLiteral("fixed_setup"), fixed.toInt());
  return true;
}

bool BatchSetup::PrepareImage(const QString& file, const T_reader_image& memory, QString* error) {
  const QByteArray bytes(reinterpret_cast<const char*>(memory.data()), kReaderMemorySize);
  const QString copy = Copy(QStringLiteral("memory.bin"), bytes, error);
  if (copy.isEmpty()) return false;
  worker_arguments_ << QStringLiteral("--image") << copy;
  log_fields_ = {
      {"memory_file", UserFileName(file)},
      {"memory_sha256",
       QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())}};
  return true;
}

QString BatchSetup::Copy(const QString& name, const QByteArray& bytes, QString* error) {
  // QTemporaryDir reports a failed creation only through isValid, so it is checked before a path
  // is built.
  if (!folder_.isValid()) {
    *error = QStringLiteral("cannot copy the setup for the batch into %1: %2")
                 .arg(QDir::tempPath(), folder_.errorString());
    return {};
  }
  QString copy = folder_.filePath(name);
  if (const FileOutcome written = ReplaceFileContents(copy, bytes.constData(), bytes.size());
      !written.Succeeded()) {
    // A short write names its reason only in the detail.
    const QString why = written.status == FileStatus::ShortWrite ? written.detail : written.message;
    *error = QStringLiteral("cannot copy the setup for the batch: %1").arg(why);
    return {};
  }
  return copy;
}
