#pragma once

#include <QString>
#include <memory>

#include "app/on_first_use.h"

class TfrmSettings;
class TfrmAbout;
class TformTestKeys;
class TStatusForm;
class UserInterface;
class Waits;

// The four windows of the run: the main window, created first, and the others when they are first
// used; all are kept for the whole run.
class ApplicationWindows {
 public:
  ApplicationWindows(const QString& program_file, UserInterface& user, Waits& waits);
  ~ApplicationWindows();

  std::unique_ptr<TfrmSettings> frmSettings;
  OnFirstUse<TfrmAbout> frmAbout;
  OnFirstUse<TformTestKeys> formTestKeys;
  OnFirstUse<TStatusForm> StatusForm;
};
