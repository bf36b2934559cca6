#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/application_windows.h"
#include "app/main_window.h"
#include "reader/timer_waits.h"
#include "setup/program_state.h"
#include "tests/support/fake_ui.h"
#include "ui_settings.h"

// A general-settings file that names `setup_file`.
inline QByteArray GeneralSettingsNaming(const QString& setup_file) {
  QByteArray bytes(10000, '\0');
  const QByteArray name = setup_file.toUtf8();
  bytes[258] = static_cast<char>(name.size());
  bytes.replace(259, name.size(), name);
  return bytes;
}

// The real windows of a run, started in a scratch folder that is also the current directory, with
// the recording user interface in place of message boxes and dialogs.
class GuiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previous_dir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    ResetProgramState();
  }

  void TearDown() override {
    windows.reset();
    ResetProgramState();
    QDir::setCurrent(previous_dir);
  }

  void Start() { StartAs(ProgramFile()); }
  void StartAs(const QString& program_file) {
    windows = std::make_unique<ApplicationWindows>(
        program_file, window_user != nullptr ? *window_user : ui,
        window_waits != nullptr ? *window_waits : RealWaits());
  }

  QString ProgramFile() const { return dir.filePath("kardivo-setup"); }
  QString SettingsFile() const { return dir.filePath("kardivo-setup.INI"); }
  QString Path(const QString& name) const { return dir.filePath(name); }
  TfrmSettings& Main() { return *windows->frmSettings; }
  Ui::TfrmSettings& Controls() { return windows->frmSettings->Controls(); }

  FakeUi ui;
  // What the windows are started with in place of the recording user interface and the
  // program's own waits.
  UserInterface* window_user = nullptr;
  Waits* window_waits = nullptr;
  QTemporaryDir dir;
  QString previous_dir;
  std::unique_ptr<ApplicationWindows> windows;
};
