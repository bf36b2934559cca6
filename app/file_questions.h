#pragma once

#include <QCoreApplication>
#include <QString>

// The main window's questions before a setup file is replaced or unsaved changes are dropped.
// The shapes are translated with the program's other messages (app/message_texts.cpp), the file
// name kept as it is.
inline constexpr const char* kSaveChangesShape =
    QT_TRANSLATE_NOOP("Messages", "Save changes to %1?");
inline constexpr const char* kReplaceRejectedFileShape = QT_TRANSLATE_NOOP(
    "Messages",
    "The setup file \"%1\" could not be loaded when the program started, and the window started "
    "with the default setup. Replace that file with the setup shown?\r\rNo keeps the file as it "
    "is and lets you save under another name.");

// The file name as the caption shows it.
inline QString SaveChangesQuestion(const QString& file_name) {
  return QString::fromUtf8(kSaveChangesShape).arg(file_name);
}

inline QString ReplaceRejectedFileQuestion(const QString& file_name) {
  return QString::fromUtf8(kReplaceRejectedFileShape).arg(file_name);
}
