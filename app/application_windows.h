#pragma once

#include <QString>
#include <memory>

class TfrmSettings;
class TfrmAbout;
class TformTestKeys;
class TStatusForm;
class UserInterface;
class Waits;

// The four windows of the run, created in order (the main window first) and kept for the whole
// run.
class ApplicationWindows {
 public:
  ApplicationWindows(const QString& program_file, UserInterface& user, Waits& waits);
  ~ApplicationWindows();

  std::unique_ptr<TfrmSettings> frmSettings;
  std::unique_ptr<TfrmAbout> frmAbout;
  std::unique_ptr<TformTestKeys> formTestKeys;
  std::unique_ptr<TStatusForm> StatusForm;
};
