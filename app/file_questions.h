#pragma once

#include <QCoreApplication>
#include <QString>

#include "core/message_text.h"

// The main window's questions before a setup file is replaced or unsaved changes are dropped, in
// the user's language. The file name is as the caption shows it.
inline QString SaveChangesQuestion(const QString& file_name) {
  return QCoreApplication::translate("Messages", "Save changes to %1?")
      .arg(IsolatedText(file_name));
}

inline QString SaveSetupFromReaderQuestion() {
  return QCoreApplication::translate("Messages", "Save the setup read from the reader?");
}

inline QString ReplaceChangedFileQuestion(const QString& file_name) {
  return QCoreApplication::translate("Messages",
                                     "The setup file %1 was changed by another program since it "
                                     "was opened. Replace it with the setup shown?")
      .arg(IsolatedText(file_name));
}

inline QString ReplaceRejectedFileQuestion(const QString& file_name) {
  return QCoreApplication::translate(
             "Messages",
             "The setup file \"%1\" could not be loaded when the program started, and the window "
             "started with the default setup. Replace that file with the setup shown?\r\rNo "
             "keeps the file as it is and lets you save under another name.")
      .arg(IsolatedText(file_name));
}
