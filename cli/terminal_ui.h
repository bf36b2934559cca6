#pragma once

#include "app/user_interface.h"

// The command-line tool's user: messages go to the terminal, questions are never asked (no
// one may be there to answer), so each counts as Cancel.
class TerminalUi : public UserInterface {
 public:
  void ShowError(const QString& text) override;
  void ShowInformation(const QString& text) override;
  bool AskOkCancel(const QString& text) override;
  QString AskOpenSetupFile() override { return {}; }
  QString AskSaveSetupFile() override { return {}; }
  void Beep() override {}
  void SetStatusVisible(bool visible) override;
  bool StatusVisible() const override { return status_visible_; }
  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  void ProcessPendingEvents() override;

 private:
  bool status_visible_ = false;
  int maximum_ = 0;
  int position_ = 0;
};
