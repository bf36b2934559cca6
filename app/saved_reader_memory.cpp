/*
 * Turns a file into either a reader memory image or a translated sentence saying why it is not
 * one. Each return fills exactly one of the two.
 */
#include "app/saved_reader_memory.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>

#include "core/message_text.h"

SavedReaderMemory LoadSavedReaderMemory(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {std::nullopt, QCoreApplication::translate("Messages", "%1 could not be read: %2")
                              .arg(IsolatedText(path), file.errorString())};
  // One byte more than a memory is enough to tell that the file is not one.
  const QByteArray bytes = file.read(kReaderMemorySize + 1);
  // Checked before the size: a failed read can also come back short, and would then be blamed on
  // the file's length.
  if (file.error() != QFileDevice::NoError)
    return {std::nullopt, QCoreApplication::translate("Messages", "%1 could not be read: %2")
                              .arg(IsolatedText(path), file.errorString())};
  // A file of 104 bytes gives 104 here and one of 106 or more gives 106; 105 alone passes.
  if (bytes.size() != kReaderMemorySize)
    return {
        std::nullopt,
        QCoreApplication::translate(
            "Messages", "%1 is not a saved reader memory: a reader's memory is exactly %2 bytes.")
            .arg(IsolatedText(path), IsolatedText(QString::number(kReaderMemorySize)))};
  T_reader_image memory{};
  std::copy(bytes.cbegin(), bytes.cend(), memory.begin());
  return {memory, {}};
}
