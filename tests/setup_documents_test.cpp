// Setup files as documents: a file named on the command line, dropped on the window or chosen
// from File > Recent Files opens as Open opens it, after the unsaved-changes question.

#include <sys/stat.h>

#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QSpinBox>
#include <QUrl>

#include "app/command_line.h"
#include "app/recent_files.h"
#include "app/setup_file_drop.h"
#include "tests/support/files.h"
#include "tests/support/gui_fixture.h"

namespace {

using Answer = UserInterface::SaveChangesAnswer;

// The window title is this text followed by the full path of the open setup file.
const QString kCaption = QStringLiteral("Orvel USB Kardivo III Setup V2.11 - ");

// A valid setup file whose Track 2 maximum is `max_chars`, so that each file can be told apart
// in the window.
QByteArray SetupFileWithMaximum(int max_chars) {
  // The 11 bytes replace as many at offsets 257 to 267, so the file keeps its size. Offset 265 is
  // the ninth of them, the 1E, and is then overwritten with max_chars; offset 264 before it holds
  // the minimum, which a later test reads back.
  QByteArray file = CraftedSetupFile();
  file.replace(257, 11, QByteArray::fromHex("01 00 01 00 01 00 07 05 1E 02 14"));
  file[265] = static_cast<char>(max_chars);
  return file;
}

// Reads the list through a QSettings object of its own, not through the window. A missing file or
// key gives an empty list. toStringList is also needed for a single entry, which the INI format
// stores as a plain string.
QStringList PreferencesRecentFiles(const QString& preferences_file) {
  return QSettings(preferences_file, QSettings::IniFormat).value("recent/files").toStringList();
}

// Runs the main window on scratch files. StartOn gives every test the same beginning: one known
// setup file open, with a Track 2 maximum of 20.
class SetupDocumentsTest : public GuiFixture {
 protected:
  // Both files must exist before StartShown, because the window finds the setup file to open
  // through the general-settings file at its start.
  void StartOn(const QString& file) {
    WriteAll(file, SetupFileWithMaximum(20));
    WriteAll(SettingsFile(), GeneralSettingsNaming(file));
    StartShown();
  }

  QString PreferencesFile() const { return Path("preferences.ini"); }

  // Finds the menu by its object name on each call, so that the callers see its entries as they
  // are at that moment.
  QMenu& RecentMenu() {
    auto* const menu = Main().findChild<QMenu*>(QStringLiteral("RecentFiles1"));
    EXPECT_NE(menu, nullptr);
    return *menu;
  }
  QStringList RecentMenuTexts() {
    QStringList texts;
    for (const QAction* action : RecentMenu().actions()) texts << action->text();
    return texts;
  }
  // The index starts at 0 while the menu numbers its entries from 1, so index 1 is the entry
  // marked "&2".
  QAction& RecentEntry(int index) { return *RecentMenu().actions().at(index); }

  // Drags `data` onto the window at the control's middle, as a file manager does, and drops it
  // there; true when the window took it. The opening runs once the drop has ended.
  bool Drop(QMimeData& data, QWidget* at) {
    // The events go to the window and not to the control, so that Qt finds the widget under the
    // point itself, as in a real drag. This way the test also covers controls that take drops of
    // their own.
    QWindow* const window = Main().windowHandle();
    const QPointF point = at->mapTo(&Main(), at->rect().center());
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    // A refused enter ends the drag, as no drop follows it in a real one.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "never a move: the file stays where it is";
    // Runs the opening that was put off until after the drop, so that callers can check its result
    // at once.
    QCoreApplication::processEvents();
    return drop.isAccepted();
  }
};

TEST_F(SetupDocumentsTest, TheCommandLineTakesOneFileRelativeToTheWorkingFolder) {
  // The option after the file name is not counted as a second file. An exit_status that tests
  // false means that the program goes on to open its window.
  const SetupCommandLine one = ParseSetupCommandLine({"kardivo-setup", "shop.stp", "--lang=en"});
  EXPECT_FALSE(one.exit_status);
  EXPECT_EQ(one.setup_file, QDir(WorkingFolder()).filePath("shop.stp"))
      << "the working folder, not the setup folder that names without a folder go to";
  EXPECT_EQ(ParseSetupCommandLine({"kardivo-setup", "/a/b.stp"}).setup_file, "/a/b.stp");
  EXPECT_TRUE(ParseSetupCommandLine({"kardivo-setup"}).setup_file.isEmpty());
  // A second file name is an error that ends the program with status 1 and names the surplus
  // argument.
  const SetupCommandLine two = ParseSetupCommandLine({"kardivo-setup", "a.stp", "b.stp"});
  EXPECT_EQ(two.exit_status, 1);
  EXPECT_TRUE(two.text.contains("unexpected argument 'b.stp'")) << two.text.toStdString();
}

TEST_F(SetupDocumentsTest, AFileOnTheCommandLineOpensAsOpenWouldWithoutAQuestion) {
  StartOn(Path("shop.stp"));
  WriteAll(QDir(WorkingFolder()).filePath("other.stp"), SetupFileWithMaximum(12));
  // Leaves an unsaved change in the window. Opening by name must replace it without asking, so
  // ui.messages stays empty below.
  Controls().seMaxChars->setValue(25);

  const SetupCommandLine command_line = ParseSetupCommandLine({"kardivo-setup", "other.stp"});
  EXPECT_TRUE(Main().OpenSetupFileNamed(command_line.setup_file));

  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Main().windowTitle(), kCaption + command_line.setup_file);
  EXPECT_EQ(Controls().seMaxChars->value(), 12);
  EXPECT_EQ(PreferencesRecentFiles(PreferencesFile()), QStringList{command_line.setup_file});
}

// What the named file is, and the message both ways of opening it give.
struct RefusedFileCase {
  const char* name;
  // How the test prepares the file: as text that is no setup, not at all, or as a pipe.
  enum Kind { NotASetup, Missing, NamedPipe } kind;
};

// GoogleTest finds this function by its name and prints the case by it in failure messages.
void PrintTo(const RefusedFileCase& refused, std::ostream* out) { *out << refused.name; }

// The base is a plain fixture, so the parameter comes in through WithParamInterface and not
// through TestWithParam.
class RefusedCommandLineFileTest : public SetupDocumentsTest,
                                   public ::testing::WithParamInterface<RefusedFileCase> {};

// The message is not written out here. Open is first used on the same file to learn what it says,
// and opening it from the command line must then say exactly the same. The window must keep its
// title and values, and a refused file must not enter the recent list.
TEST_P(RefusedCommandLineFileTest, GivesOpensMessageAndTheWindowStaysAsItStarted) {
  const QString file = QDir(WorkingFolder()).filePath("bad.stp");
  switch (GetParam().kind) {
    case RefusedFileCase::NotASetup:
      WriteAll(file, "a setup of an older program version\n");
      break;
    case RefusedFileCase::Missing:
      break;
    case RefusedFileCase::NamedPipe:
      // Opening a pipe for reading normally blocks until something writes to it, and nothing does
      // here. A program that opened it without looking at its kind first would hang this test.
      ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
      break;
  }
  StartOn(Path("shop.stp"));
  ui.open_names = {file};
  Main().Open1Click();
  const QStringList open_says = ui.Texts();
  ASSERT_EQ(open_says.size(), 1);
  ui.messages.clear();

  EXPECT_FALSE(
      Main().OpenSetupFileNamed(ParseSetupCommandLine({"kardivo-setup", file}).setup_file));

  EXPECT_EQ(ui.Texts(), open_says);
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("shop.stp"));
  EXPECT_EQ(Controls().seMaxChars->value(), 20);
  EXPECT_TRUE(PreferencesRecentFiles(PreferencesFile()).isEmpty());
}

// The last argument turns each case's name into the end of the test name, so the names may hold
// only letters, digits and underscores and must differ from each other.
INSTANTIATE_TEST_SUITE_P(Files, RefusedCommandLineFileTest,
                         ::testing::Values(RefusedFileCase{"NotASetup", RefusedFileCase::NotASetup},
                                           RefusedFileCase{"Missing", RefusedFileCase::Missing},
                                           RefusedFileCase{"NamedPipe",
                                                           RefusedFileCase::NamedPipe}),
                         [](const auto& test) { return std::string(test.param.name); });

// What a drag carries, and whether the window takes it as a setup file.
struct DragCase {
  const char* name;
  QList<QUrl> urls;
  bool taken;
};

// The decision rests on the URLs alone: there must be exactly one, it must be local, and its
// suffix must be stp in upper or lower case. The test creates none of these files. "/tmp/stp"
// fails because the name has no dot and so no suffix.
TEST(DraggedSetupFileTest, TakesOneLocalSetupFileOnly) {
  const std::vector<DragCase> cases = {
      {"OneSetupFile", {QUrl::fromLocalFile("/tmp/shop.stp")}, true},
      {"UpperCaseSuffix", {QUrl::fromLocalFile("/tmp/SHOP.STP")}, true},
      {"TwoFiles", {QUrl::fromLocalFile("/tmp/a.stp"), QUrl::fromLocalFile("/tmp/b.stp")}, false},
      {"AnotherKind", {QUrl::fromLocalFile("/tmp/notes.txt")}, false},
      {"NoSuffix", {QUrl::fromLocalFile("/tmp/stp")}, false},
      {"Remote", {QUrl("https://example.com/shop.stp")}, false},
      {"Nothing", {}, false},
  };
  for (const DragCase& c : cases) {
    QMimeData data;
    data.setUrls(c.urls);
    EXPECT_EQ(DraggedSetupFile(&data).isEmpty(), !c.taken) << c.name;
  }
  // A path given as text does not count without a URL, and a null pointer must give an empty name.
  QMimeData text;
  text.setText("/tmp/shop.stp");
  EXPECT_TRUE(DraggedSetupFile(&text).isEmpty()) << "plain text is no file";
  EXPECT_TRUE(DraggedSetupFile(nullptr).isEmpty());
}

TEST_F(SetupDocumentsTest, ASetupFileDroppedOnAControlOpensAfterTheQuestion) {
  StartOn(Path("shop.stp"));
  WriteAll(Path("other.stp"), SetupFileWithMaximum(12));
  // A spin box has a text field that can take dropped text. As the drag carries the path as text
  // too, its value must still be 3 afterwards, which shows that the window took the drop instead.
  QSpinBox* const spin_box = Controls().seMinChars;
  spin_box->setValue(3);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Path("other.stp"))});
  data.setText(Path("other.stp"));  // as file managers add

  // The drop itself counts as taken even when the answer is Cancel, since the question comes only
  // after the drop has ended.
  ui.save_changes_answers = {Answer::Cancel};
  ASSERT_TRUE(Drop(data, spin_box));
  EXPECT_EQ(ui.Texts(), QStringList{"Save changes to " + Path("shop.stp") + "?"});
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("shop.stp")) << "Cancel keeps the window";
  EXPECT_EQ(spin_box->value(), 3);

  ui.save_changes_answers = {Answer::Discard};
  ASSERT_TRUE(Drop(data, Controls().Panel1));
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("other.stp"));
  EXPECT_EQ(Controls().seMaxChars->value(), 12);
  EXPECT_EQ(ReadAll(Path("shop.stp")), SetupFileWithMaximum(20)) << "discarded, not saved";
  EXPECT_EQ(RecentMenuTexts().front(), "&1 " + Path("other.stp"));
}

// The text file is refused, so no question appears and the open file stays, although the point
// lies on the window as before.
TEST_F(SetupDocumentsTest, OtherDragsAreLeftToTheControls) {
  StartOn(Path("shop.stp"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Path("notes.txt"))});
  EXPECT_FALSE(Drop(data, Controls().Panel1));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("shop.stp"));
}

TEST_F(SetupDocumentsTest, RecentFilesFollowTheOpenMenuItem) {
  StartOn(Path("shop.stp"));
  QStringList names;
  for (const QAction* action : Controls().File1->actions()) names << action->text();
  ASSERT_GE(names.size(), 4);
  // The empty text is the separator that follows the Recent Files submenu.
  EXPECT_EQ(names.mid(0, 4), (QStringList{"&New", "&Open", "Recent &Files", ""}));
  // The file opened at the start through the general settings is not listed, so the menu shows one
  // disabled entry as a placeholder.
  EXPECT_EQ(RecentMenuTexts(), QStringList{"No recent files"});
  EXPECT_FALSE(RecentEntry(0).isEnabled());
}

TEST_F(SetupDocumentsTest, TheLastFiveOpenedOrSavedAsAreListedNewestFirst) {
  StartOn(Path("shop.stp"));
  const QByteArray settings_at_start = ReadAll(SettingsFile());
  for (int i = 1; i <= 6; ++i)
    WriteAll(Path(QStringLiteral("f%1.stp").arg(i)), SetupFileWithMaximum(i));
  // f2 is opened twice to show that it moves up and is not listed twice. After the six opens the
  // list is f5, f2, f4, f3, f1; saving as "saved.stp" puts that name on top and pushes f1 out.
  ui.open_names = {Path("f1.stp"), Path("f2.stp"), Path("f3.stp"),
                   Path("f4.stp"), Path("f2.stp"), Path("f5.stp")};
  for (int i = 0; i < 6; ++i) Main().Open1Click();
  ui.save_names = {Path("saved.stp")};
  ASSERT_TRUE(Main().SaveAs1Click());

  const QStringList expected = {Path("saved.stp"), Path("f5.stp"), Path("f2.stp"), Path("f4.stp"),
                                Path("f3.stp")};
  EXPECT_EQ(PreferencesRecentFiles(PreferencesFile()), expected)
      << "an opened file moves to the top; the oldest beyond five go";
  QStringList texts;
  for (int i = 0; i < 5; ++i) texts << QStringLiteral("&%1 %2").arg(i + 1).arg(expected[i]);
  EXPECT_EQ(RecentMenuTexts(), texts);
  EXPECT_EQ(ReadAll(SettingsFile()), settings_at_start)
      << "the general-settings file keeps its fixed layout and is not written for this";
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SetupDocumentsTest, ChoosingARecentFileAsksFirstAndOpensIt) {
  StartOn(Path("shop.stp"));
  WriteAll(Path("other.stp"), SetupFileWithMaximum(12));
  // The order matters: shop.stp is opened last, so it is the current file and entry 1, which
  // leaves other.stp as entry 2.
  ui.open_names = {Path("other.stp"), Path("shop.stp")};
  Main().Open1Click();
  Main().Open1Click();
  ASSERT_EQ(RecentMenuTexts().at(1), "&2 " + Path("other.stp"));
  Controls().seMinChars->setValue(4);

  ui.save_changes_answers = {Answer::Save};
  RecentEntry(1).trigger();

  EXPECT_EQ(ui.Texts(), QStringList{"Save changes to " + Path("shop.stp") + "?"});
  // Offset 264 holds the minimum, so the 4 shows that the edit reached shop.stp before the other
  // file replaced it in the window.
  EXPECT_EQ(ReadAll(Path("shop.stp"))[264], 4) << "saved as answered";
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("other.stp"));
  EXPECT_EQ(Controls().seMaxChars->value(), 12);
  EXPECT_EQ(RecentMenuTexts().front(), "&1 " + Path("other.stp"));
}

TEST_F(SetupDocumentsTest, ARecentFileThatHasGoneIsReportedAsOpenDoesAndTakenOffTheList) {
  StartOn(Path("shop.stp"));
  WriteAll(Path("gone.stp"), SetupFileWithMaximum(12));
  ui.open_names = {Path("gone.stp"), Path("shop.stp")};
  Main().Open1Click();
  Main().Open1Click();
  ASSERT_TRUE(QFile::remove(Path("gone.stp")));
  // Open is tried on the missing file first, to learn its message. That attempt leaves the list as
  // it was, with gone.stp still the second entry; only choosing it from the menu takes it off.
  ui.open_names = {Path("gone.stp")};
  Main().Open1Click();
  const QStringList open_says = ui.Texts();
  ASSERT_EQ(open_says.size(), 1);
  ui.messages.clear();

  RecentEntry(1).trigger();

  EXPECT_EQ(ui.Texts(), open_says);
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("shop.stp"));
  EXPECT_EQ(PreferencesRecentFiles(PreferencesFile()), QStringList{Path("shop.stp")});
  EXPECT_EQ(RecentMenuTexts(), QStringList{"&1 " + Path("shop.stp")});
}

TEST_F(SetupDocumentsTest, APreferencesFileThatCannotBeWrittenIsReported) {
  StartOn(Path("shop.stp"));
  WriteAll(Path("other.stp"), SetupFileWithMaximum(12));
  // A folder under the file's name makes writing fail for every user, even root, whom file
  // permissions would not stop.
  ASSERT_TRUE(QDir().mkpath(PreferencesFile())) << "a folder where the file should be";
  ui.open_names = {Path("other.stp")};

  Main().Open1Click();

  EXPECT_EQ(Main().windowTitle(), kCaption + Path("other.stp")) << "the file itself opened";
  // The failed write gives exactly one message of its own and does not undo the opening.
  EXPECT_EQ(ui.Texts(),
            QStringList{"The preferences could not be written to " + PreferencesFile() + "."});
}

TEST_F(SetupDocumentsTest, TheListIsReadBackInTheNextRun) {
  StartOn(Path("shop.stp"));
  WriteAll(Path("other.stp"), SetupFileWithMaximum(12));
  ui.open_names = {Path("other.stp")};
  Main().Open1Click();
  // Destroys the windows to end the first run; StartShown then builds new ones from the files on
  // disk.
  windows.reset();
  ui.messages.clear();
  StartShown();
  // A new RecentFiles object must find the same list as the new window's menu. Starting again on
  // shop.stp has not added that file to it.
  EXPECT_EQ(RecentFiles().Files(), QStringList{Path("other.stp")});
  EXPECT_EQ(RecentMenuTexts(), QStringList{"&1 " + Path("other.stp")});
}

}  // namespace
