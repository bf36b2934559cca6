#pragma once

#include <QString>

#include "core/user_interface.h"

class CliOutput;

// The user of one command of the tool, installed as the program's user while it lives: messages
// go to the terminal, errors named by the command; questions are never asked (no one may be there
// to answer), so each counts as Cancel. With a label, the status window becomes a progress bar on
// standard error, drawn only when that is a terminal.
class TerminalUi : public UserInterface {
 public:
  TerminalUi(CliOutput& output, const QString& command, QString progress_label = QString());
  ~TerminalUi() override;
  TerminalUi(const TerminalUi&) = delete;
  TerminalUi& operator=(const TerminalUi&) = delete;

  void ShowErrorBox(const QString& text, const QString& detail) override;
  void ShowInformation(const QString& text) override;
  bool AskOkCancel(const QString&) override { return false; }
  bool AskYesNo(const QString&) override { return false; }
  SaveChangesAnswer AskSaveChanges(const QString&) override { return SaveChangesAnswer::Cancel; }
  QString AskOpenSetupFile() override { return {}; }
  QString AskSaveSetupFile() override { return {}; }
  void Beep() override {}
  void SetStatusVisible(bool visible) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  void ProcessPendingEvents() override;

  // Information is kept for the command's JSON instead of being printed.
  void KeepInformation() { print_information_ = false; }
  // Each move of the progress is also printed on standard output as {"progress":N,"of":M}, for
  // a window that shows a batch's runs.
  void PrintProgressLines() { progress_lines_ = true; }
  // The last message told, line breaks as on the terminal.
  QString LastMessage() const { return last_message_; }

 private:
  void Draw();
  // Ends the bar's line so that other output starts on a line of its own.
  void EndLine();

  CliOutput& output_;
  const QString prefix_;
  const QString label_;
  bool print_information_ = true;
  bool progress_lines_ = false;
  QString last_message_;
  bool visible_ = false;
  bool drawn_ = false;
  int maximum_ = 0;
  int position_ = 0;
};
