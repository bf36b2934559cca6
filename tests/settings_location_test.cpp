#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "setup/settings_location.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/files.h"
#include "tests/support/state_fixture.h"

namespace {

// A program in a folder it cannot write (it does not exist), as an installed program is, with the
// user's configuration folder in a scratch folder.
class SettingsLocationTest : public StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
  }
  void TearDown() override {
    qunsetenv("XDG_CONFIG_HOME");
    StateFixture::TearDown();
  }

  QString ConfigPath(const QString& name) const { return Path("config/" + name); }

  const QString installed_program = QStringLiteral("/no/such/folder/kardivo-setup");
};

TEST_F(SettingsLocationTest, BesideAWritableProgramTheLastThreeCharactersBecomeIni) {
  const struct {
    QString program;
    QString settings;
  } kCases[] = {
      {"setup.exe", "setup.INI"},
      {"kardivo-setup", "kardivo-setup.INI"},
  };
  for (const auto& c : kCases) {
    const SettingsLocation location = SettingsLocationFor(Path(c.program));
    EXPECT_EQ(location.general_settings_file, Path(c.settings));
    EXPECT_TRUE(location.setup_folder.isEmpty()) << "setup files stay in the current directory";
  }
  EXPECT_FALSE(QFile::exists(ConfigPath(""))) << "nothing is made in the configuration folder";
}

TEST_F(SettingsLocationTest, AnInstalledProgramKeepsItsFilesInAFolderOfItsOwn) {
  const SettingsLocation location = SettingsLocationFor(installed_program);
  EXPECT_EQ(location.general_settings_file, ConfigPath("kardivo-setup/kardivo-setup.INI"));
  EXPECT_EQ(location.setup_folder, ConfigPath("kardivo-setup"));
  EXPECT_TRUE(QDir(location.setup_folder).exists());
}

TEST_F(SettingsLocationTest, AProgramInItsInstallationFolderNeverWritesThere) {
  // Also when that folder can be written, as root can.
  const QString program = QDir(InstalledProgramFolder()).filePath("kardivo-setup");
  const SettingsLocation location = SettingsLocationFor(program);
  EXPECT_EQ(location.general_settings_file, ConfigPath("kardivo-setup/kardivo-setup.INI"));
  EXPECT_EQ(location.setup_folder, ConfigPath("kardivo-setup"));
}

TEST_F(SettingsLocationTest, AnEarlierFileInTheConfigurationFolderIsTakenOverOnce) {
  ASSERT_TRUE(QDir().mkpath(ConfigPath("")));
  WriteAll(ConfigPath("kardivo-setup.INI"), "earlier");
  const QString file = SettingsLocationFor(installed_program).general_settings_file;
  EXPECT_EQ(ReadAll(file), "earlier");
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
  State().setup_folder = Path("setups");

  StringToShortStr(kDefaultSetupFileName, State().general_settings.setup_file_name);
  EXPECT_EQ(LoadSetupFile().status, FileStatus::DefaultsWritten);
  EXPECT_EQ(ReadAll(Path("setups/default.stp")).size(), 10001) << "created there";
  EXPECT_FALSE(QFile::exists(QDir::current().filePath("default.stp")));

  State().setup_data.max_chars = 20;
  ASSERT_TRUE(SaveSetupFile().Succeeded());
  State().setup_data.max_chars = 37;
  EXPECT_TRUE(LoadSetupFile().Succeeded());
  EXPECT_EQ(State().setup_data.max_chars, 20) << "saved and loaded there";

  // A name with a folder means that folder.
  StringToShortStr(Path("shop.stp"), State().general_settings.setup_file_name);
  ASSERT_TRUE(SaveSetupFile().Succeeded());
  EXPECT_TRUE(QFile::exists(Path("shop.stp")));
  EXPECT_FALSE(QFile::exists(Path("setups/shop.stp")));
}

}  // namespace
