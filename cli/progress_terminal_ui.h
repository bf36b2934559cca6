#pragma once

#include <QString>

#include "cli/terminal_ui.h"

class UserInterface;

// The terminal user of a command that talks to the reader: the status window becomes a progress
// bar on standard error, drawn only when that is a terminal. Installed in State() while it lives.
class ProgressTerminalUi : public TerminalUi {
 public:
  explicit ProgressTerminalUi(QString label);
  ~ProgressTerminalUi() override;
  ProgressTerminalUi(const ProgressTerminalUi&) = delete;
  ProgressTerminalUi& operator=(const ProgressTerminalUi&) = delete;

  void ShowError(const QString& text) override;
  void ShowInformation(const QString& text) override;
  void SetStatusVisible(bool visible) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;

 private:
  void Draw();
  // Ends the bar's line so that other output starts on a line of its own.
  void EndLine();

  const QString label_;
  const bool terminal_;
  UserInterface* previous_;
  bool visible_ = false;
  bool drawn_ = false;
  int maximum_ = 0;
  int position_ = 0;
};
