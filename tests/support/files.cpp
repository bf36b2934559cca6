/*
 * Reads and writes whole files for tests, and builds a setup file with a recognisable byte
 * pattern.
 */
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstring>

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives the same result as an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray CraftedSetupFile(int size) {
  QByteArray bytes(size, '\0');
  // Byte 10 becomes 73, byte 40 becomes 283 % 251 = 32.
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 251);
  bytes[0] = 4;
  bytes[1] = 4;
  std::memcpy(bytes.data() + 2, "1.00", 4);
  return bytes;
}
