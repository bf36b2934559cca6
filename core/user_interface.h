#pragma once

#include <QString>

// Everything the core asks of the person at the screen goes through here: the desktop program
// answers with Qt windows, the command-line tool with the terminal, tests with a recording fake.
// Texts keep their carriage returns; only the Qt implementation turns them into line breaks.
class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // Modal box with the error icon and OK. A detail (the system's own words for the failure) is
  // shown below the text on request; the text stays as it is.
  void ShowError(const QString& text, const QString& detail = QString()) {
    ShowErrorBox(text, detail);
  }
  // Modal box with the information icon and OK.
  virtual void ShowInformation(const QString& text) = 0;
  // The box that ends a programming run that kept the reader's previous memory in `backup_file`:
  // it names the file and offers to open its folder. A front end without that tells the text.
  virtual void ShowCompletion(const QString& text, const QString& backup_file) {
    static_cast<void>(backup_file);
    ShowInformation(text);
  }
  // Modal box with the error icon, OK and Cancel; true when the answer is OK.
  virtual bool AskOkCancel(const QString& text) = 0;
  // Modal box with the warning icon, Yes and No; true when the answer is Yes. No is the answer
  // that changes nothing: the default, and what closing the box means.
  virtual bool AskYesNo(const QString& text) = 0;

  enum class SaveChangesAnswer { Save, Discard, Cancel };
  // Modal box with the warning icon, Save (the default), Discard and Cancel, asked before unsaved
  // changes would be dropped. Closing the box means Cancel.
  virtual SaveChangesAnswer AskSaveChanges(const QString& text) = 0;

  enum class ChangedFileAnswer { Replace, SaveAs, Cancel };
  // Modal box with the warning icon, Replace, Save As and Cancel (the default, and what closing
  // the box means), asked before a save replaces a file that another program changed. A front
  // end without windows answers Cancel.
  virtual ChangedFileAnswer AskReplaceChangedFile(const QString& text) {
    static_cast<void>(text);
    return ChangedFileAnswer::Cancel;
  }

  // File dialogs of the main window; an empty result means the user cancelled.
  virtual QString AskOpenSetupFile() = 0;
  virtual QString AskSaveSetupFile() = 0;
  // The file dialog of Restore Reader: a saved reader memory, chosen from `folder` on. A front
  // end without dialogs answers as a cancel.
  virtual QString AskOpenReaderBackup(const QString& folder) {
    static_cast<void>(folder);
    return {};
  }

  virtual void Beep() = 0;

  // The progress window of a programming run. While the reader's memory is only read it says so
  // (SetStatusReading(true)); a front end without such a window ignores it.
  virtual void SetStatusVisible(bool visible) = 0;
  virtual void SetStatusReading(bool reading) { static_cast<void>(reading); }
  virtual void SetProgressMaximum(int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;

  // Runs the handlers of whatever events are pending, without waiting for more.
  virtual void ProcessPendingEvents() = 0;

 protected:
  virtual void ShowErrorBox(const QString& text, const QString& detail) = 0;
};
