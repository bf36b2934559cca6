#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <utility>

#include "app/application_windows.h"
#include "app/main_window.h"
#include "protocol/timer_waits.h"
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

// The real windows of a run, with the recording user interface in place of message boxes and
// dialogs. Everything is in a scratch folder: the user's configuration folder (config/), where the
// program keeps its files (Path), the user's data folder (data/), the program's folder (bin/) and
// an empty current directory (work/).
class GuiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previous_config_home = qEnvironmentVariable("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    // QSettings takes the configuration folder once per process: each test gets its own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("config"));
    previous_data_home = qEnvironmentVariable("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    ASSERT_TRUE(QDir().mkpath(Path("")));
    ASSERT_TRUE(QDir().mkpath(WorkingFolder()));
    previous_dir = QDir::currentPath();
    QDir::setCurrent(WorkingFolder());
  }

  void TearDown() override {
    windows.reset();
    QDir::setCurrent(previous_dir);
    for (const auto& [name, previous] : {std::pair{"XDG_CONFIG_HOME", &previous_config_home},
                                         std::pair{"XDG_DATA_HOME", &previous_data_home}}) {
      if (previous->isEmpty())
        qunsetenv(name);
      else
        qputenv(name, QFile::encodeName(*previous));
    }
  }

  void Start() { StartAs(ProgramFile()); }
  void StartAs(const QString& program_file) {
    windows = std::make_unique<ApplicationWindows>(
        program_file, window_user != nullptr ? *window_user : ui,
        window_waits != nullptr ? *window_waits : RealWaits());
  }

  // Starts the run and shows the main window, active, as the user first sees it.
  void StartShown() {
    Start();
    Main().show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  }

  QString ProgramFile() const { return dir.filePath("bin/kardivo-setup"); }
  QString SettingsFile() const { return Path("kardivo-setup.INI"); }
  // In the program's own folder, where setup files named without a folder are.
  QString Path(const QString& name) const { return dir.filePath("config/kardivo-setup/" + name); }
  QString WorkingFolder() const { return dir.filePath("work"); }
  TfrmSettings& Main() { return *windows->frmSettings; }
  Ui::TfrmSettings& Controls() { return windows->frmSettings->Controls(); }

  FakeUi ui;
  // What the windows are started with in place of the recording user interface and the
  // program's own waits.
  UserInterface* window_user = nullptr;
  Waits* window_waits = nullptr;
  QTemporaryDir dir;
  QString previous_dir;
  QString previous_config_home;
  QString previous_data_home;
  std::unique_ptr<ApplicationWindows> windows;
};
