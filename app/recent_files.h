#pragma once

#include <QString>
#include <QStringList>

// The setup files opened or saved under a new name last, newest first, at most five. They are
// kept in the program's preferences file, apart from the general-settings file, whose layout is
// fixed. Each change is written at once; a change that cannot be written returns the message for
// the user (empty when it was written).
class RecentFiles {
 public:
  static constexpr int kMaximum = 5;

  QStringList Files() const;
  // Puts the file first, taking it out of its earlier place; the oldest beyond five go.
  QString Add(const QString& path);
  QString Remove(const QString& path);

 private:
  QString Store(const QStringList& files);
};
