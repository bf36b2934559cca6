/*
 * Checks where the program keeps its general settings and setup files, and how settings files from
 * earlier places are taken over. Each test points XDG_CONFIG_HOME at a scratch folder and passes a
 * program path to SettingsLocationFor, which returns the paths, creates the folder and brings in
 * an earlier file if the folder has none. Files get different contents, so that reading one back
 * tells which source won.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "setup/settings_location.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/files.h"
#include "tests/support/state_fixture.h"

namespace {

// The user's configuration folder in a scratch folder.
class SettingsLocationTest : public StateFixture {
 protected:
  // The variable is set after the base set-up and before any call to SettingsLocationFor, which
  // would otherwise work in the real configuration folder.
  void SetUp() override {
    StateFixture::SetUp();
    qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
  }
  // The environment belongs to the whole process, so the variable must go before later tests run.
  void TearDown() override {
    qunsetenv("XDG_CONFIG_HOME");
    StateFixture::TearDown();
  }

  QString ConfigPath(const QString& name) const { return Path("config/" + name); }

  const QString installed_program = QStringLiteral("/no/such/folder/kardivo-setup");
};

TEST_F(SettingsLocationTest, TheFilesAreAlwaysInAFolderOfTheirOwnInTheConfigurationFolder) {
  ASSERT_TRUE(QDir().mkpath(Path("build")));
  // The settings file takes the program's name without its suffix, so "setup.exe" gives
  // "setup.INI", while the folder is "kardivo-setup" in each case.
  const struct {
    QString program;
    QString settings;
  } kCases[] = {
      // A folder the program cannot write, as when installed; one it can, as a build folder (or
      // any folder for root).
      {installed_program, "kardivo-setup.INI"},
      {Path("build/kardivo-setup"), "kardivo-setup.INI"},
      {Path("build/setup.exe"), "setup.INI"},
      {QDir::current().filePath("kardivo-setup"), "kardivo-setup.INI"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.program.toStdString());
    const SettingsLocation location = SettingsLocationFor(c.program);
    EXPECT_EQ(location.general_settings_file, ConfigPath("kardivo-setup/" + c.settings));
    EXPECT_EQ(location.setup_folder, ConfigPath("kardivo-setup"));
    EXPECT_TRUE(QDir(location.setup_folder).exists());
  }
  EXPECT_TRUE(QDir(Path("build")).isEmpty()) << "nothing beside the program";
}

// The first call copies the file beside the program into the configuration folder. Before the
// second call both copies are changed to different texts, so a repeated copy would be noticed.
TEST_F(SettingsLocationTest, AnEarlierFileBesideTheProgramIsTheStartingPointOnce) {
  ASSERT_TRUE(QDir().mkpath(Path("build")));
  WriteAll(Path("build/kardivo-setup.INI"), "beside");
  const QString file = SettingsLocationFor(Path("build/kardivo-setup")).general_settings_file;
  EXPECT_EQ(ReadAll(file), "beside");
  EXPECT_EQ(ReadAll(Path("build/kardivo-setup.INI")), "beside") << "copied, not moved";

  WriteAll(file, "current");
  WriteAll(Path("build/kardivo-setup.INI"), "changed beside");
  SettingsLocationFor(Path("build/kardivo-setup"));
  EXPECT_EQ(ReadAll(file), "current") << "read only while the folder has no file of its own";
}

// A flat file directly in the configuration folder wins over one beside the program, and unlike
// that one it is moved, so it no longer exists afterwards.
TEST_F(SettingsLocationTest, AnEarlierFileInTheConfigurationFolderIsTakenOverOnce) {
  ASSERT_TRUE(QDir().mkpath(ConfigPath("")));
  WriteAll(ConfigPath("kardivo-setup.INI"), "earlier");
  WriteAll(Path("kardivo-setup.INI"), "beside");
  const QString file = SettingsLocationFor(Path("kardivo-setup")).general_settings_file;
  EXPECT_EQ(ReadAll(file), "earlier") << "before one beside the program";
  EXPECT_FALSE(QFile::exists(ConfigPath("kardivo-setup.INI")));

  // Once the folder has its own file, a stray flat file is left alone.
  WriteAll(file, "current");
  WriteAll(ConfigPath("kardivo-setup.INI"), "stray");
  SettingsLocationFor(installed_program);
  EXPECT_EQ(ReadAll(file), "current");
  EXPECT_EQ(ReadAll(ConfigPath("kardivo-setup.INI")), "stray");
}

TEST_F(SettingsLocationTest, ASetupFileNameWithoutAFolderIsFoundInTheSetupFolder) {
  ASSERT_TRUE(QDir().mkpath(Path("setups")));
  auto owned = std::make_unique<SetupRecords>();
  SetupRecords& records = *owned;
  records.setup_folder = Path("setups");

  StringToShortStr(kDefaultSetupFileName, records.general_settings.setup_file_name);
  // Loading a setup file that does not exist writes one with default values and reports that as
  // its own status.
  EXPECT_EQ(LoadSetupFile(records).status, FileStatus::DefaultsWritten);
  EXPECT_EQ(ReadAll(Path("setups/default.stp")).size(), 10001) << "created there";
  EXPECT_FALSE(QFile::exists(QDir::current().filePath("default.stp")));

  // The value is changed to 37 after saving 20, so getting 20 back proves that the load read the
  // file.
  records.setup_data.max_chars = 20;
  ASSERT_TRUE(SaveSetupFile(records).Succeeded());
  records.setup_data.max_chars = 37;
  EXPECT_TRUE(LoadSetupFile(records).Succeeded());
  EXPECT_EQ(records.setup_data.max_chars, 20) << "saved and loaded there";

  // A name with a folder means that folder.
  StringToShortStr(Path("shop.stp"), records.general_settings.setup_file_name);
  ASSERT_TRUE(SaveSetupFile(records).Succeeded());
  EXPECT_TRUE(QFile::exists(Path("shop.stp")));
  EXPECT_FALSE(QFile::exists(Path("setups/shop.stp")));
}

}  // namespace
