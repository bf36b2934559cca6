// The main window's questions before it drops the user's work: unsaved changes before close, Exit,
// New and Open, and a setup file that start-up rejected before Save replaces it.

#include <sys/stat.h>

#include <QDir>
#include <QSpinBox>
#include <QTest>
#include <QWindow>
#include <tuple>

#include "protocol/programming.h"
#include "tests/support/files.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/program_end.h"

namespace {

using Answer = UserInterface::SaveChangesAnswer;

// Expected titles are this prefix plus the current file as the window names it: a full path for a
// file that was opened or saved, plain "default.stp" after New.
const QString kCaption = QStringLiteral("Orvel USB Kardivo III Setup V2.11 - ");

// A setup file that the window shows as it is (flags of 0 or 1, limits from 1 to 37), so that
// only the user's edits make what Save would write differ from it.
QByteArray ShownAsItIsSetupFile() {
  // The eleven bytes go to offsets 257 to 267 without changing the file's length. The ninth, 0x1E
  // at offset 265, is the maximum number of characters, 30; the tests edit that box and then look
  // for the new value at the same offset.
  QByteArray file = CraftedSetupFile();
  file.replace(257, 11, QByteArray::fromHex("01 00 01 00 01 00 07 05 1E 02 14"));
  return file;
}

// The byte at `offset` of the file, or -1 when the file is shorter.
int ByteAt(const QString& path, int offset) {
  // The cast keeps bytes from 128 up positive, so -1 can only mean that the file has no such byte.
  // TwoWindowsTest uses this to tell that other.stp was not written.
  const QByteArray bytes = ReadAll(path);
  return offset < bytes.size() ? static_cast<uint8_t>(bytes[offset]) : -1;
}

// Compared with the fake's recorded messages by both kind and text, so an error box with the same
// words would not match.
FakeUi::Message Question(const QString& text) { return {FakeUi::Message::Question, text}; }

QString SaveChanges(const QString& file) { return "Save changes to " + file + "?"; }

// The text is compared as a whole, so a change of wording in the window must be repeated here,
// down to the "\r" line breaks.
QString ReplaceRejected(const QString& file) {
  return "The setup file \"" + file +
         "\" could not be loaded when the program started, and the window started with the "
         "default setup. Replace that file with the setup shown?\r\rNo keeps the file as it is "
         "and lets you save under another name.";
}

// The four ways to leave the current setup that must ask about unsaved changes first. A new one
// needs a branch in CommandName and in Run, and a place in the two suites that list the commands.
enum class Command { CloseBox, Exit, New, Open };

const char* CommandName(Command command) {
  switch (command) {
    case Command::CloseBox:
      return "CloseBox";
    case Command::Exit:
      return "Exit";
    case Command::New:
      return "New";
    case Command::Open:
      return "Open";
  }
  // Reached only for a value outside the enumeration. The switch has no default branch, so a
  // compiler can warn when a new command is left out.
  return "";
}

const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::Save:
      return "Save";
    case Answer::Discard:
      return "Discard";
    case Answer::Cancel:
      return "Cancel";
  }
  return "";
}

// Fixture for the tests below: StartWith prepares the files and starts the window, Run gives a
// command and tells whether it ended the program. The answers are scripted in `ui` beforehand, and
// the questions are read from `ui.messages` afterwards.
class MainWindowQuestionsTest : public GuiFixture {
 protected:
  // Starts with `file` as the current setup file, holding `bytes`.
  void StartWith(const QString& file, const QByteArray& bytes) {
    // Both files have to be on disk before Start, because start-up takes the current file's name
    // from the settings and loads that file.
    WriteAll(file, bytes);
    WriteAll(SettingsFile(), GeneralSettingsNaming(file));
    Start();
    // Shown, so that close() has an open window to act on and isVisible() can tell afterwards
    // whether it closed.
    Main().show();
  }

  // Gives the command as the user would; true when it ended the program.
  bool Run(Command command) {
    // The result covers just what happens while the command runs; starting the window beforehand
    // has no part in it.
    return EndsTheProgram([this, command] {
      switch (command) {
        case Command::CloseBox:
          Main().close();
          break;
        case Command::Exit:
          Main().Exit1Click();
          break;
        case Command::New:
          Main().New1Click();
          break;
        case Command::Open:
          Main().Open1Click();
          break;
      }
    });
  }
};

// Runs each command with each answer, 4 times 3, so 12 tests. The expectations are computed from
// the pair instead of being listed per case.
class UnsavedChangesTest : public MainWindowQuestionsTest,
                           public ::testing::WithParamInterface<std::tuple<Command, Answer>> {};

TEST_P(UnsavedChangesTest, TheCommandAsksFirstAndFollowsTheAnswer) {
  const auto [command, answer] = GetParam();
  const QByteArray shop = ShownAsItIsSetupFile();
  QByteArray other = ShownAsItIsSetupFile();
  // Makes other.stp differ from shop.stp in the maximum, 12 against 30, so the two files are not
  // interchangeable.
  other[265] = 12;
  WriteAll(Path("other.stp"), other);
  StartWith(Path("shop.stp"), shop);
  // The one unsaved change: the file holds 30 at offset 265, the window now shows 25.
  Controls().seMaxChars->setValue(25);
  ui.save_changes_answers = {answer};
  // Scripted for all four commands although only Open should take it. A name still in the list
  // afterwards shows that no Open dialog came up.
  ui.open_names = {Path("other.stp")};

  const bool ended = Run(command);

  EXPECT_EQ(ui.messages, std::vector{Question(SaveChanges(Path("shop.stp")))});
  QByteArray saved = shop;
  // Only Save may touch shop.stp, and then in this single byte. After Discard or Cancel the file
  // must equal its starting bytes.
  if (answer == Answer::Save) saved[265] = 25;
  EXPECT_EQ(ReadAll(Path("shop.stp")), saved);
  // Save and Discard both let the command continue; they differ only in what shop.stp holds
  // afterwards.
  const bool goes_on = answer != Answer::Cancel;
  const bool ends = command == Command::CloseBox || command == Command::Exit;
  EXPECT_EQ(ended, ends && goes_on);
  // Only the close box hides the window. Exit ends the program with the window still visible, so
  // visibility alone does not tell whether the program ended.
  EXPECT_EQ(Main().isVisible(), command != Command::CloseBox || !goes_on);
  // This flag belongs to closing by the close box. Exit ends the program without setting it, and a
  // cancelled close must leave it unset.
  EXPECT_EQ(Main().Programming().Link().f_do_close_app, command == Command::CloseBox && goes_on);
  EXPECT_EQ(ui.open_names.empty(), command == Command::Open && goes_on)
      << "the Open dialog comes after the question, and only when the answer lets Open go on";
  QString current = Path("shop.stp");
  // The title changes only for New and Open that went on; the other combinations keep shop.stp.
  // New's file is named without a folder.
  if (goes_on && command == Command::New) current = QStringLiteral("default.stp");
  if (goes_on && command == Command::Open) current = Path("other.stp");
  EXPECT_EQ(Main().windowTitle(), kCaption + current);
  if (!goes_on) {
    EXPECT_EQ(Controls().seMaxChars->value(), 25) << "Cancel keeps the edit";
  }
}

INSTANTIATE_TEST_SUITE_P(CommandsAndAnswers, UnsavedChangesTest,
                         ::testing::Combine(::testing::Values(Command::CloseBox, Command::Exit,
                                                              Command::New, Command::Open),
                                            ::testing::Values(Answer::Save, Answer::Discard,
                                                              Answer::Cancel)),
                         [](const auto& test) {
                           // Googletest accepts only letters, digits and underscores in these
                           // names, and they must be unique: CloseBox with Save becomes
                           // "CloseBoxSave".
                           return std::string(CommandName(std::get<0>(test.param))) +
                                  AnswerName(std::get<1>(test.param));
                         });

// The window compares what Save would write with the file, not the history of the edits; slots
// holding bytes that code page 1255 leaves undefined count as unchanged when they are.
TEST_F(MainWindowQuestionsTest, AnEditUndoneByHandAsksNothing) {
  QByteArray file = ShownAsItIsSetupFile();
  for (int slot = 0; slot < 6; ++slot) {
    // Six slots, 257 bytes apart: a length byte and then its text. The first length is at 269 and
    // its text at 270 to 524; the last length is at 269 + 5 * 257 = 1554.
    const int length_at = 269 + slot * 257;
    file[length_at] = static_cast<char>(255);
    // Each slot gets every value from 1 to 255 once, and so also the undefined ones, but no zero
    // byte. The shift of 40 per slot makes the texts differ: slot 0 starts with 1, slot 1 with 41.
    for (int i = 0; i < 255; ++i)
      file[length_at + 1 + i] = static_cast<char>(1 + (i + slot * 40) % 255);
  }
  StartWith(Path("shop.stp"), file);
  Ui::TfrmSettings& c = Controls();
  // Taken from the label before the edit, so that the undo below puts back exactly the text the
  // window had loaded.
  const QString preamble = c.lblTrack2Preamble->text();
  c.seMaxChars->setValue(25);
  c.cbTrack3->setChecked(false);
  c.lblTrack2Preamble->SetSequence("<Enter>");

  // No answer is scripted, so the fake cancels: New does nothing and the three edits stay for the
  // undo below.
  Main().New1Click();
  ASSERT_EQ(ui.messages, std::vector{Question(SaveChanges(Path("shop.stp")))})
      << "asked while the edits are there";

  // Back to the file's own values: 0x1E at offset 265 is 30. Each of the three edits has to be
  // undone, since one remaining difference would bring the question back.
  c.seMaxChars->setValue(30);
  c.cbTrack3->setChecked(true);
  c.lblTrack2Preamble->SetSequence(preamble);
  EXPECT_TRUE(Run(Command::Exit));
  EXPECT_EQ(ui.messages.size(), 1u) << "nothing asked once the window holds the file again";
  // The file must still hold the odd bytes as well; leaving without a question must not have
  // rewritten them.
  EXPECT_EQ(ReadAll(Path("shop.stp")), file);
}

// The caption the desktop shows marks unsaved changes with "*" after the file name, from the
// user's own clicks and keys: gone after an undo by hand, Save, New and Open.
TEST_F(MainWindowQuestionsTest, TheCaptionMarksUnsavedChanges) {
  WriteAll(Path("other.stp"), ShownAsItIsSetupFile());
  StartWith(Path("shop.stp"), ShownAsItIsSetupFile());
  // The shortcuts and the number box need an active window, otherwise the simulated keys could
  // miss their target and the test would fail for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  // Waits instead of checking at once, because the mark may follow the edit only after events have
  // been processed. It compares the title on the native window, where the "*" appears, and then
  // checks that the widget's own title has none.
  const auto marked = [this](bool unsaved, const QString& file) {
    const QString caption = kCaption + file + (unsaved ? "*" : "");
    const bool shown = QTest::qWaitFor([&] {
      return Main().isWindowModified() == unsaved && Main().windowHandle()->title() == caption;
    });
    EXPECT_TRUE(shown) << caption.toStdString() << " shows as "
                       << Main().windowHandle()->title().toStdString();
    EXPECT_EQ(Main().windowTitle(), kCaption + file) << "the caption itself stays";
  };
  // Up or Down in a number box, as a keyboard user changes it.
  const auto step = [this](Qt::Key key) {
    QSpinBox* box = Controls().seMaxChars;
    ASSERT_TRUE(box->isEnabled());
    const int was = box->value();
    box->setFocus();
    QTest::keyClick(box, key);
    ASSERT_NE(box->value(), was);
  };
  const auto edit = [&step] { step(Qt::Key_Down); };
  // Works as an undo because Up reverses the single step of Down: 30 goes to 29 and back to 30.
  const auto undo = [&step] { step(Qt::Key_Up); };
  marked(false, Path("shop.stp"));
  edit();
  marked(true, Path("shop.stp"));
  undo();
  marked(false, Path("shop.stp"));

  // The first undo left the window equal to the file, so a fresh edit is needed before Save can
  // show that it removes the mark.
  edit();
  marked(true, Path("shop.stp"));
  QTest::keyClick(&Main(), Qt::Key_S, Qt::ControlModifier);
  marked(false, Path("shop.stp"));

  edit();
  // New must now meet unsaved changes. Discard lets it go on, and the mark must vanish with the
  // edit.
  ui.save_changes_answers = {Answer::Discard};
  QTest::keyClick(&Main(), Qt::Key_N, Qt::ControlModifier);
  marked(false, QStringLiteral("default.stp"));

  edit();
  ui.save_changes_answers = {Answer::Discard};
  ui.open_names = {Path("other.stp")};
  QTest::keyClick(&Main(), Qt::Key_O, Qt::ControlModifier);
  marked(false, Path("other.stp"));
  EXPECT_TRUE(ui.open_names.empty());
}

TEST_F(MainWindowQuestionsTest, AMissingCurrentFileCountsAsChanged) {
  StartWith(Path("shop.stp"), ShownAsItIsSetupFile());
  // Nothing was edited. With the file gone there is nothing that the window's setup could equal,
  // so the setup counts as unsaved.
  ASSERT_TRUE(QFile::remove(Path("shop.stp")));
  EXPECT_FALSE(Run(Command::Exit)) << "Cancel, the fake's answer when none is scripted";
  EXPECT_EQ(ui.messages, std::vector{Question(SaveChanges(Path("shop.stp")))});
}

// The same four commands as above, but with a save that cannot succeed. The expectations hold for
// each of them alike, as none may go on.
class FailedSaveTest : public MainWindowQuestionsTest,
                       public ::testing::WithParamInterface<Command> {};

// The current file's folder goes away: the save that the answer asks for cannot be done.
TEST_P(FailedSaveTest, ASaveThatFailsInTheQuestionCancelsTheCommandAndKeepsTheEdits) {
  const Command command = GetParam();
  // The folder must exist for the start to load the file. It is removed after the edit, so only
  // the later save runs into its absence.
  ASSERT_TRUE(QDir().mkpath(Path("gone")));
  StartWith(Path("gone/shop.stp"), ShownAsItIsSetupFile());
  Controls().seMaxChars->setValue(25);
  ASSERT_TRUE(QDir(Path("gone")).removeRecursively());
  ui.save_changes_answers = {Answer::Save};
  // Stays unused: a failed save stops Open before its dialog, which the size check below confirms.
  ui.open_names = {Path("other.stp")};

  EXPECT_FALSE(Run(command));

  // Asserted, since the next lines index both messages. The order matters too: first the question,
  // then the error from the save it led to.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0], Question(SaveChanges(Path("gone/shop.stp"))));
  EXPECT_EQ(ui.messages[1].kind, FakeUi::Message::Error) << "the failed save is reported";
  EXPECT_TRUE(Main().isVisible());
  EXPECT_FALSE(Main().Programming().Link().f_do_close_app);
  EXPECT_EQ(ui.open_names.size(), 1u) << "no Open dialog";
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("gone/shop.stp"));
  EXPECT_EQ(Controls().seMaxChars->value(), 25);
}

INSTANTIATE_TEST_SUITE_P(Commands, FailedSaveTest,
                         ::testing::Values(Command::CloseBox, Command::Exit, Command::New,
                                           Command::Open),
                         [](const auto& test) { return std::string(CommandName(test.param)); });

// A current setup file that start-up could not load, and the message it gave.
struct RejectedFileCase {
  // Becomes part of the test name, so letters, digits and underscores only.
  const char* name;
  // True makes old.stp a FIFO instead of a text file, so the same tests cover a path that is no
  // regular file.
  bool named_pipe;
  QString start_message;
};

// Googletest finds this function by its name and argument type and uses it to print the parameter
// in its output.
void PrintTo(const RejectedFileCase& rejected, std::ostream* out) { *out << rejected.name; }

class RejectedFileTest : public MainWindowQuestionsTest,
                         public ::testing::WithParamInterface<RejectedFileCase> {
 protected:
  // Puts the rejected file in place, starts the window and checks the start-up message. Each test
  // then begins with the default setup shown, old.stp as the current file and no recorded
  // messages.
  void SetUp() override {
    MainWindowQuestionsTest::SetUp();
    WriteAll(SettingsFile(), GeneralSettingsNaming(Path("old.stp")));
    if (GetParam().named_pipe)
      ASSERT_EQ(::mkfifo(QFile::encodeName(Path("old.stp")).constData(), 0600), 0);
    else
      WriteAll(Path("old.stp"), kOldText);
    Start();
    Main().show();
    // A start message without "%1" passes through the replacement unchanged; the pipe's message
    // gets the path filled in.
    ASSERT_EQ(ui.Texts(),
              QStringList{QString(GetParam().start_message).replace("%1", Path("old.stp"))});
    ui.messages.clear();
  }

  // Opening a pipe for reading can block until a writer comes, so its type is checked with stat,
  // which does not open it. For the text file the content itself must be unchanged.
  void ExpectTheOldFileKept() {
    if (GetParam().named_pipe) {
      struct stat status {};
      ASSERT_EQ(::stat(QFile::encodeName(Path("old.stp")).constData(), &status), 0);
      EXPECT_TRUE(S_ISFIFO(status.st_mode));
    } else {
      EXPECT_EQ(ReadAll(Path("old.stp")), kOldText);
    }
  }

  const QByteArray kOldText = "a setup of an older program version\n";
};

TEST_P(RejectedFileTest, SaveAsksAndNoKeepsTheFileAndOpensSaveAs) {
  Controls().seMaxChars->setValue(25);
  // Takes the Save As dialog to new.stp. The question before it has no scripted answer, which the
  // fake takes as No.
  ui.save_names = {Path("new.stp")};

  EXPECT_TRUE(Main().Save1Click());

  EXPECT_EQ(ui.messages, std::vector{Question(ReplaceRejected(Path("old.stp")))});
  ExpectTheOldFileKept();
  EXPECT_TRUE(ui.save_names.empty()) << "Save As opened";
  EXPECT_EQ(ByteAt(Path("new.stp"), 265), 25);
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("new.stp"));

  // A second edit, so that the next Save has something new to write. The rejection belongs to
  // old.stp and must not follow the window to new.stp.
  Controls().seMaxChars->setValue(26);
  EXPECT_TRUE(Main().Save1Click());
  EXPECT_EQ(ui.messages.size(), 1u) << "the new current file is saved without a question";
  EXPECT_EQ(ByteAt(Path("new.stp"), 265), 26);
  ExpectTheOldFileKept();
}

TEST_P(RejectedFileTest, NoWithSaveAsCancelledWritesNothingAndAsksAgainNextTime) {
  // Neither an answer nor a name is scripted, so the fake says No and then cancels Save As. Save
  // returns false and the file stays marked as rejected, which is why the second call asks again.
  EXPECT_FALSE(Main().Save1Click());
  EXPECT_FALSE(Main().Save1Click());
  EXPECT_EQ(ui.messages, std::vector(2, Question(ReplaceRejected(Path("old.stp")))));
  ExpectTheOldFileKept();
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("old.stp"));
}

TEST_P(RejectedFileTest, ClosingAsksAboutTheChangesAndThenAboutReplacingTheFile) {
  // Nothing was edited, yet the window asks: it shows the default setup, which is not what old.stp
  // holds. Save then leads to the second question, and its No with a cancelled Save As cancels the
  // close.
  ui.save_changes_answers = {Answer::Save};
  EXPECT_FALSE(Run(Command::CloseBox));
  EXPECT_EQ(ui.messages, (std::vector{Question(SaveChanges(Path("old.stp"))),
                                      Question(ReplaceRejected(Path("old.stp")))}));
  ExpectTheOldFileKept();
  EXPECT_TRUE(Main().isVisible()) << "No, and Save As cancelled: nothing saved, nothing closed";
}

TEST_P(RejectedFileTest, NewMakesAnotherFileCurrentThatSaveWritesWithoutAQuestion) {
  // Discard avoids saving to old.stp, which would bring up the other question. After New the
  // current file is default.stp, and start-up did not reject that one.
  ui.save_changes_answers = {Answer::Discard};
  Main().New1Click();
  ASSERT_EQ(Main().windowTitle(), kCaption + "default.stp");
  EXPECT_TRUE(Main().Save1Click());
  EXPECT_EQ(ui.messages, std::vector{Question(SaveChanges(Path("old.stp")))});
  ExpectTheOldFileKept();
}

INSTANTIATE_TEST_SUITE_P(
    Rejections, RejectedFileTest,
    ::testing::Values(RejectedFileCase{"NotASetupFile", false,
                                       QStringLiteral("Old setup file. Started with default")},
                      RejectedFileCase{"NamedPipe", true,
                                       QStringLiteral("Cannot open \"%1\": it is a named pipe "
                                                      "(FIFO), not a regular file")}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainWindowQuestionsTest, YesReplacesTheRejectedFileAndEndsTheQuestion) {
  WriteAll(Path("old.stp"), "a setup of an older program version\n");
  WriteAll(SettingsFile(), GeneralSettingsNaming(Path("old.stp")));
  Start();
  // Drops the start-up message, so that the comparison below sees only what Save asked.
  ui.messages.clear();
  Controls().seMaxChars->setValue(25);
  ui.yes_no_answers = {true};

  EXPECT_TRUE(Main().Save1Click());
  // The first Save replaced the file, so the second finds a current file that is no longer the
  // rejected one and must not ask.
  EXPECT_TRUE(Main().Save1Click());

  EXPECT_EQ(ui.messages, std::vector{Question(ReplaceRejected(Path("old.stp")))});
  const QByteArray saved = ReadAll(Path("old.stp"));
  // Asserted before the index: the rejected text was far shorter than 266 bytes, and a full setup
  // file has 10001.
  ASSERT_EQ(saved.size(), 10001);
  EXPECT_EQ(saved[265], 25);
}

// The default file itself was rejected: New names it again, and Save still asks.
TEST_F(MainWindowQuestionsTest, NewKeepsTheQuestionWhenTheDefaultFileIsTheRejectedOne) {
  // This test names no file in the settings, so start-up takes default.stp, which is rejected
  // here.
  WriteAll(Path("default.stp"), "not a setup\n");
  Start();
  ASSERT_EQ(ui.Texts(), QStringList{"Old setup file. Started with default"});
  ui.messages.clear();
  ui.save_changes_answers = {Answer::Discard};
  Main().New1Click();
  // New made the same rejected name current again. A window that dropped the rejection with each
  // New would overwrite the file here without asking.
  EXPECT_FALSE(Main().Save1Click());
  EXPECT_EQ(ui.messages, (std::vector{Question(SaveChanges("default.stp")),
                                      Question(ReplaceRejected("default.stp"))}));
  EXPECT_EQ(ReadAll(Path("default.stp")), "not a setup\n");
}

// Two windows on one setup file: the second one's Save asks before it replaces what the first
// one saved meanwhile, and follows the answer.
struct ChangedFileCase {
  // One answer to the question about the changed file, with the state of both files that it must
  // lead to.
  const char* name;
  UserInterface::ChangedFileAnswer answer;
  int file_max_chars;  // what the file holds afterwards
  bool saved_as;       // the second window's setup went to other.stp
};

class TwoWindowsTest : public MainWindowQuestionsTest,
                       public ::testing::WithParamInterface<ChangedFileCase> {};

TEST_P(TwoWindowsTest, SaveAsksBeforeReplacingAFileAnotherWindowChanged) {
  StartWith(Path("shop.stp"), ShownAsItIsSetupFile());
  // Loads shop.stp before either window saves, so both start from the same bytes. It shares the
  // fake `ui`, so answers and messages of both windows go through the same lists.
  ApplicationWindows second(ProgramFile(), ui, RealWaits());
  second.frmSettings->show();
  ui.messages.clear();
  // Different values tell afterwards whose setup a file holds: 21 is the first window's, 22 the
  // second's.
  Controls().seMaxChars->setValue(21);
  second.frmSettings->Controls().seMaxChars->setValue(22);

  ASSERT_TRUE(Main().Save1Click());
  EXPECT_TRUE(ui.messages.empty()) << "the first save replaces the file as it was loaded";
  ASSERT_EQ(ByteAt(Path("shop.stp"), 265), 21);
  ui.changed_file_answers = {GetParam().answer};
  // Scripted for each answer, but only SaveAs may use it; for the others the check of other.stp
  // expects -1, no such file.
  ui.save_names = {Path("other.stp")};
  const bool saved = second.frmSettings->Save1Click();

  // Replace and SaveAs both count as saved, as the setup reached a file. Only Cancel returns
  // false.
  EXPECT_EQ(saved, GetParam().answer != UserInterface::ChangedFileAnswer::Cancel);
  EXPECT_EQ(ui.messages,
            std::vector{Question("The setup file " + Path("shop.stp") +
                                 " was changed by another program since it was opened. Replace "
                                 "it with the setup shown?")});
  EXPECT_EQ(ByteAt(Path("shop.stp"), 265), GetParam().file_max_chars);
  EXPECT_EQ(ByteAt(Path("other.stp"), 265), GetParam().saved_as ? 22 : -1);
}

// shop.stp keeps the first window's 21 after Cancel and SaveAs and gets 22 only after Replace.
// With SaveAs the 22 is in other.stp instead.
INSTANTIATE_TEST_SUITE_P(
    Answers, TwoWindowsTest,
    ::testing::Values(
        ChangedFileCase{"Cancel", UserInterface::ChangedFileAnswer::Cancel, 21, false},
        ChangedFileCase{"Replace", UserInterface::ChangedFileAnswer::Replace, 22, false},
        ChangedFileCase{"SaveAs", UserInterface::ChangedFileAnswer::SaveAs, 21, true}),
    [](const auto& test) { return std::string(test.param.name); });

// What the window saved itself is no other program's change: saving again asks nothing.
TEST_F(MainWindowQuestionsTest, SavingOnesOwnSavesAsksNothing) {
  StartWith(Path("shop.stp"), ShownAsItIsSetupFile());
  ui.messages.clear();
  Controls().seMaxChars->setValue(21);
  ASSERT_TRUE(Main().Save1Click());
  // The file now differs from what was loaded at the start, but only through the window's own
  // save. A window that still compared with the loaded bytes would ask here.
  Controls().seMaxChars->setValue(23);
  ASSERT_TRUE(Main().Save1Click());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ByteAt(Path("shop.stp"), 265), 23);
}

}  // namespace
