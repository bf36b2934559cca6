/*
 * Checks the two built programs from outside and the setup window from inside. Parsing of
 * arguments is tested directly, then the real executables are started to compare their exit status
 * and output, and the drawn icon is sampled pixel by pixel. The remaining tests start the main
 * window through the fixture with a prepared folder, and look at which files appear, which
 * messages are collected and whether start-up still reaches its last step. They build settings
 * files by hand, so they depend on fixed byte offsets in those files.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "app/artwork.h"
#include "app/command_line.h"
#include "kardivo_version.h"
#include "setup/setup_files.h"
#include "tests/support/files.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/write_limits.h"

namespace {

// The setup file's name follows exactly as the program holds it: bare for "default.stp", with its
// full path when the settings name a file.
const QString kCaption = QStringLiteral("Orvel USB Kardivo III Setup V2.11 - ");

struct CommandLineCase {
  QStringList args;
  // No value means the program goes on to start; a value means it ends at once with that status.
  std::optional<int> exit_status;
  QString text_contains;
  // One entry per --emulate-reader option, in the order given, holding the text after the equals
  // sign unchanged.
  QStringList emulated_readers;
};

TEST(SetupCommandLineTest, KnowsHelpVersionAndTheEmulatedReaderAndRefusesTheRest) {
  const QList<CommandLineCase> cases = {
      {{}, std::nullopt, "", {}},
      {{"--version"}, 0, "kardivo-setup " KARDIVO_VERSION "\n", {}},
      {{"-v"}, 0, "kardivo-setup " KARDIVO_VERSION "\n", {}},
      {{"--help"}, 0, "--emulate-reader[=FAULT@K,...]", {}},
      {{"-h"}, 0, "Usage: kardivo-setup [OPTIONS]", {}},
      {{"--emulate-reader", "--emulate-reader=noreply@3"}, std::nullopt, "", {"", "noreply@3"}},
      {{"--emulate-readers"}, 1, "Unknown option 'emulate-readers'", {}},
      {{"--bogus", "--help"}, 1, "Unknown option 'bogus'", {}},
      {{"setup.stp"}, std::nullopt, "", {}},
      {{"setup.stp", "more.stp"}, 1, "unexpected argument 'more.stp'", {}},
  };
  for (const CommandLineCase& c : cases) {
    // The program's name goes first, as in argv, so a lone "setup.stp" counts as the first real
    // argument and only a second file name is refused.
    const SetupCommandLine parsed = ParseSetupCommandLine(QStringList{"kardivo-setup"} + c.args);
    const std::string what = c.args.join(' ').toStdString();
    EXPECT_EQ(parsed.exit_status, c.exit_status) << what;
    EXPECT_TRUE(parsed.text.contains(c.text_contains)) << what << ": " << parsed.text.toStdString();
    EXPECT_EQ(parsed.emulated_readers, c.emulated_readers) << what;
  }
}

struct ProcessRun {
  int exit_status;
  QString out;
  QString err;
};

// Runs a built program with no display at all.
ProcessRun RunWithoutDisplay(const QString& program, const QStringList& args) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // QT_QPA_PLATFORM goes too: if the test run sets it to a platform such as offscreen, a program
  // that opens a GUI too early would still start and the test would prove nothing.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(name));
  process.setProcessEnvironment(environment);
  process.start(program, args);
  process.waitForFinished(60000);
  // A crash becomes -1, which cannot be mistaken for a normal exit status, since those lie between
  // 0 and 255.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(SetupCommandLineTest, BothProgramsTellTheirVersionWithoutADisplay) {
  const ProcessRun setup = RunWithoutDisplay(KARDIVO_SETUP, {"--version"});
  EXPECT_EQ(setup.exit_status, 0) << setup.err.toStdString();
  EXPECT_EQ(setup.out, "kardivo-setup " KARDIVO_VERSION "\n");
  const ProcessRun help = RunWithoutDisplay(KARDIVO_SETUP, {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_TRUE(help.out.startsWith("Usage: kardivo-setup")) << help.out.toStdString();
  const ProcessRun cli = RunWithoutDisplay(KARDIVO_CLI, {"--version"});
  EXPECT_EQ(cli.exit_status, 0);
  EXPECT_EQ(cli.out, "kardivo " KARDIVO_VERSION "\n");
}

TEST(SetupCommandLineTest, AnUnknownOptionEndsTheProgramWithStatusOneBeforeAnyWindow) {
  QProcess process;
  process.start(KARDIVO_SETUP, {"--bogus"});
  ASSERT_TRUE(process.waitForFinished(60000)) << "no window keeps it running";
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_EQ(process.readAllStandardOutput(), "");
  // Qt may warn before it (XDG_RUNTIME_DIR).
  const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
  EXPECT_TRUE(
      errors.endsWith("kardivo-setup: Unknown option 'bogus'.\nTry 'kardivo-setup --help'.\n"))
      << errors.toStdString();
}

TEST(SetupCommandLineTest, HelpOrVersionOnAFullDeviceFailsWithTheReason) {
  for (const char* option : {"--version", "--help"}) {
    QProcess process;
    // Writes to /dev/full fail with ENOSPC. Buffered output may report that only when flushed, so
    // status 1 needs the program to check the flush as well as the write.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(KARDIVO_SETUP, {QString::fromLatin1(option)});
    ASSERT_TRUE(process.waitForFinished(60000)) << option;
    EXPECT_EQ(process.exitCode(), 1) << option;
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(errors.endsWith("kardivo-setup: cannot write the output: " +
                                QString::fromLocal8Bit(std::strerror(ENOSPC)) + "\n"))
        << option << ": " << errors.toStdString();
  }
}

TEST(ProgramIconTest, IsDrawnFromTheSvgAtTheSizeAsked) {
  // The sample points use integer division: at size 49 the card is read at (24, 17) and the reader
  // at (24, 36), at size 16 at (8, 5) and (8, 12). Moving the motif in the drawing can move it off
  // these points.
  for (const int size : {16, 49, 64}) {
    const QImage icon = ProgramIcon(size).toImage();
    ASSERT_EQ(icon.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "transparent around the motif, size " << size;
    // The middle of the card (blue) and of the reader (dark grey) are drawn.
    const QColor card = icon.pixelColor(size / 2, size * 35 / 100);
    EXPECT_EQ(card.alpha(), 255) << size;
    EXPECT_GT(card.blue(), card.red()) << size;
    const QColor reader = icon.pixelColor(size / 2, size * 75 / 100);
    EXPECT_EQ(reader.alpha(), 255) << size;
    // The value is the largest of the three colour channels, so this limit holds for red, green
    // and blue alike.
    EXPECT_LT(reader.value(), 128) << size;
  }
}

// The program with its files: the fixture's configuration folder holds them (Path), the working
// folder is empty.
class ProgramFilesTest : public GuiFixture {
 protected:
  // The program's folder does not exist, so no file can be found or written beside it.
  void StartInstalled() { StartAs("/no/such/folder/kardivo-setup"); }

  // The start-up steps after the files have all run: caption, key list, focus step, capture.
  void ExpectFullySetUp(const QString& setup_file) {
    EXPECT_EQ(Main().windowTitle(), kCaption + setup_file);
    // A failed ASSERT leaves only this helper, not the calling test; it is here because the next
    // line dereferences the item.
    ASSERT_NE(Controls().ListBoxKeys->currentItem(), nullptr);
    EXPECT_EQ(Controls().ListBoxKeys->currentItem()->text(), "Esc");
    EXPECT_TRUE(Controls().cbTrack2->isChecked());
    Main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    // Sent to the window rather than to a widget, so the key takes the route of a real press. Tab
    // would normally just move the focus, so its name in the label shows that the capture got it
    // first.
    QTest::keyClick(Main().windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(Controls().lblTrack2Preamble->text(), "<Tab>") << "keys are captured";
  }
};

TEST_F(ProgramFilesTest, KeepsTheSettingsAndTheDefaultSetupFileInTheConfigurationFolder) {
  // Installed, and in a folder it can write (a build folder; any folder for root).
  ASSERT_TRUE(QDir().mkpath(dir.filePath("bin")));
  for (const QString& program : {QStringLiteral("/no/such/folder/kardivo-setup"), ProgramFile()}) {
    SCOPED_TRACE(program.toStdString());
    StartAs(program);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ReadAll(SettingsFile()).size(), 10000);
    EXPECT_EQ(ReadAll(Path("default.stp")).size(), 10001);
    EXPECT_TRUE(QDir(WorkingFolder()).isEmpty()) << "nothing in the working folder";
    EXPECT_TRUE(QDir(dir.filePath("bin")).isEmpty()) << "nothing beside the program";
    ExpectFullySetUp("default.stp");

    Controls().seMaxChars->setValue(20);
    Main().Save1Click();
    // The number is stored as a single byte at offset 265, so 20 reads back directly as the
    // character code.
    EXPECT_EQ(ReadAll(Path("default.stp"))[265], 20);
    // The windows go before the files, so the second program path starts with neither file on disk
    // and has to create both again.
    windows.reset();
    QFile::remove(Path("default.stp"));
    QFile::remove(SettingsFile());
  }
}

TEST_F(ProgramFilesTest, AnEarlierSettingsFileBesideTheProgramIsTheStartingPoint) {
  ASSERT_TRUE(QDir().mkpath(dir.filePath("bin")));
  WriteAll(Path("shop.stp"), CraftedSetupFile());
  QByteArray settings(10000, '\0');
  const QByteArray name = Path("shop.stp").toUtf8();
  // The name is stored with its length in byte 258 and its UTF-8 bytes from 259 on: a 30-byte name
  // fills 259 to 288. One length byte allows 255 at most. Replacing as many bytes as are inserted
  // keeps the size at 10000.
  settings[258] = static_cast<char>(name.size());
  settings.replace(259, name.size(), name);
  WriteAll(dir.filePath("bin/kardivo-setup.INI"), settings);
  Start();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("shop.stp"));
  // The settings are taken over byte for byte into the configuration folder.
  EXPECT_EQ(ReadAll(SettingsFile()), settings);
}

// A default.stp link planted in the folder once made the program create the file it led to (as
// root, anywhere).
TEST_F(ProgramFilesTest, CreatesNoDefaultFileThroughALink) {
  // The link's target does not exist, so a check that follows links would report no file, and a
  // plain create would then make "victim".
  ASSERT_TRUE(QFile::link(dir.filePath("victim"), Path("default.stp")));
  StartInstalled();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(ui.messages[0].text.contains("symbolic link")) << ui.messages[0].text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("victim")));
  // isSymLink looks at the link itself, so it holds although the target is absent.
  EXPECT_TRUE(QFileInfo(Path("default.stp")).isSymLink());
  ExpectFullySetUp("default.stp");
}

TEST_F(ProgramFilesTest, StartUpCompletesWhenNeitherFileCanBeCreated) {
  // The configuration folder cannot be made: a plain file stands in its way.
  ASSERT_TRUE(QDir(dir.filePath("config")).removeRecursively());
  WriteAll(dir.filePath("config"), "x");
  StartInstalled();
  // The order matters: the settings file is tried first, the default setup file second, and the
  // first failure does not prevent the second attempt.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_TRUE(ui.messages[0].text.startsWith("Cannot create")) << ui.messages[0].text.toStdString();
  EXPECT_TRUE(ui.messages[0].text.contains("kardivo-setup.INI"));
  EXPECT_TRUE(ui.messages[1].text.startsWith("Cannot create")) << ui.messages[1].text.toStdString();
  EXPECT_TRUE(ui.messages[1].text.contains("default.stp"));
  ExpectFullySetUp("default.stp");
}

TEST_F(ProgramFilesTest, StartUpCompletesWhenTheNamedSetupFileCannotBeCreated) {
  QByteArray settings(10000, '\0');
  // The settings file itself is readable; only the parent folder of the setup file it names is
  // absent, hence a single message.
  const QByteArray name = Path("missing-folder/shop.stp").toUtf8();
  settings[258] = static_cast<char>(name.size());
  settings.replace(259, name.size(), name);
  WriteAll(SettingsFile(), settings);
  Start();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(ui.messages[0].text.contains("missing-folder")) << ui.messages[0].text.toStdString();
  ExpectFullySetUp(Path("missing-folder/shop.stp"));
}

// Closing writes the general settings. When that fails (here: no file may grow at all) the
// previous file stays as it was, the user is told why, and the window stays open.
TEST_F(ProgramFilesTest, AClosingThatCannotSaveTheSettingsKeepsTheFileAndTheWindow) {
  Start();
  Controls().seMaxChars->setValue(20);
  Main().Save1Click();
  // This puts the new name in the records. Closing is what carries it into the settings file,
  // where the last check looks for it.
  ASSERT_TRUE(SaveSetupFileAs(Main().Records(), Path("shop.stp")).Succeeded());
  const QByteArray previous = ReadAll(SettingsFile());
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  // Drops earlier messages, so the one counted below can only come from the closing.
  ui.messages.clear();
  {
    // The limit lasts until the end of this block, so the later close can write again. Holds is
    // asserted first because without the limit the close would succeed and the test would fail for
    // the wrong reason.
    const ScopedFileSizeLimit no_growth(0);
    ASSERT_TRUE(no_growth.Holds());
    EXPECT_FALSE(Main().close());
  }
  EXPECT_TRUE(Main().isVisible());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            QStringLiteral("Cannot write \"%1\": File too large").arg(SettingsFile()));
  EXPECT_EQ(ReadAll(SettingsFile()), previous) << "byte for byte";
  // Hidden files are listed too, so a temporary file left by the failed write would show up here.
  EXPECT_EQ(QDir(Path("")).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"default.stp", "kardivo-setup.INI", "shop.stp"}));

  EXPECT_TRUE(Main().close()) << "once the disk has room again";
  EXPECT_EQ(ReadAll(SettingsFile()).mid(259, Path("shop.stp").toUtf8().size()),
            Path("shop.stp").toUtf8());
}

}  // namespace
