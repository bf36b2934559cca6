/*
 * Drives the settings window through its menu handlers and controls, then compares the window, the
 * record behind it and the bytes on disk. Most tests first prepare files in the configuration
 * folder and queue answers in the fake user interface, because Start reads the general settings
 * file to learn which setup file to load. Opening and saving pass through the setup record, so
 * several tests compare whole files to show that untouched bytes survive. The last tests cover
 * closing, panels, the lazily built windows, focus, position and typed numbers. Where a handler
 * blocks or ends the event loop, a zero timer queues the action that has to happen inside it.
 */
#include <sys/stat.h>

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <string_view>

#include "app/about_window.h"
#include "app/radio_group.h"
#include "protocol/programming.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/files.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/key_typing.h"

namespace {

// The current file name follows this prefix: the bare "default.stp" for the default setup, and the
// full path for a file the user chose.
const QString kCaption = QStringLiteral("Orvel USB Kardivo III Setup V2.11 - ");

using MainWindowTest = GuiFixture;

TEST_F(MainWindowTest, FirstStartCreatesBothFilesAndShowsTheDefaultSetup) {
  Start();

  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ReadAll(SettingsFile()).size(), 10000);
  EXPECT_EQ(ReadAll(Path("default.stp")).size(), 10001) << "in the configuration folder";
  EXPECT_EQ(Main().windowTitle(), kCaption + "default.stp");
  Ui::TfrmSettings& c = Controls();
  EXPECT_TRUE(c.cbTrack2->isChecked());
  for (QCheckBox* box :
       {c.cbTrack1, c.cbTrack3, c.cbAAMVA, c.cbTransmCheckSum, c.cbBF_SpecialCheckSumMode})
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  EXPECT_EQ(c.seMinChars->value(), 1);
  EXPECT_EQ(c.seMaxChars->value(), 37);
  EXPECT_EQ(c.seFromPos->value(), 1);
  EXPECT_EQ(c.seNumofCharsToSend->value(), 37);
  EXPECT_EQ(c.lblTrack2Preamble->text(), "");
  EXPECT_EQ(c.lblTrack2Postamble->text(), "");
  EXPECT_TRUE(Main().CustomMode());
  // The window has not been shown yet, so isVisible would be false for both panels; isVisibleTo
  // tells what would appear once it is.
  EXPECT_TRUE(c.Panel1->isVisibleTo(&Main()));
  EXPECT_FALSE(c.FixedPanel2->isVisibleTo(&Main()));
  ASSERT_NE(c.ListBoxKeys->currentItem(), nullptr);
  EXPECT_EQ(c.ListBoxKeys->currentItem()->text(), "Esc");
}

TEST_F(MainWindowTest, EmptyNameInTheGeneralSettingsFileMeansDefaultStp) {
  // The name is stored with a length byte in front, so a file of zero bytes holds a name of length
  // 0.
  WriteAll(SettingsFile(), QByteArray(10000, '\0'));
  Start();
  EXPECT_EQ(Main().windowTitle(), kCaption + "default.stp");
  EXPECT_TRUE(QFile::exists(Path("default.stp")));
}

TEST_F(MainWindowTest, StartShowsTheNamedSetupFileIncludingFlagsBehindDisabledBoxes) {
  QByteArray file = CraftedSetupFile();
  const QByteArray flags = QByteArray::fromHex("02 01 00 00 01 00");
  // Six flag bytes fill offsets 257 to 262. The 02 belongs to track 1, and the two 01 bytes to
  // track 2 and the checksum box.
  file.replace(257, 6, flags);
  // Offsets 264 to 267 hold minimum, maximum, first position and count: hexadecimal 05 14 03 10
  // shows as 5, 20, 3 and 16.
  file.replace(264, 4, QByteArray::fromHex("05 14 03 10"));
  for (int slot = 0; slot < 6; ++slot) {
    const QByteArray text = "<F" + QByteArray::number(slot + 1) + ">";
    // A slot is 257 bytes long and begins with its length byte, followed by the text. Slot 1
    // therefore has its length at 526 and its text from 527 on. Slots 0 to 2 are the preambles of
    // tracks 1 to 3, slots 3 to 5 the postambles.
    file[269 + slot * 257] = static_cast<char>(text.size());
    file.replace(270 + slot * 257, text.size(), text);
  }
  WriteAll(Path("shop.stp"), file);
  WriteAll(SettingsFile(), GeneralSettingsNaming(Path("shop.stp")));

  Start();

  Ui::TfrmSettings& c = Controls();
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("shop.stp"));
  EXPECT_TRUE(c.cbTrack1->isChecked()) << "a flag byte of 2 counts as set";
  EXPECT_FALSE(c.cbTrack1->isEnabled());
  EXPECT_TRUE(c.cbTrack2->isChecked());
  EXPECT_TRUE(c.cbTransmCheckSum->isChecked());
  EXPECT_EQ(c.seMinChars->value(), 5);
  EXPECT_EQ(c.seMaxChars->value(), 20);
  EXPECT_EQ(c.seFromPos->value(), 3);
  EXPECT_EQ(c.seNumofCharsToSend->value(), 16);
  EXPECT_EQ(c.edTrack1Preamble->text(), "") << "slot 0 is never shown";
  EXPECT_EQ(c.lblTrack2Preamble->text(), "<F2>");
  EXPECT_EQ(c.edTrack3Preamble->text(), "<F3>");
  EXPECT_EQ(c.edTrack1Postamble->text(), "<F4>");
  EXPECT_EQ(c.lblTrack2Postamble->text(), "<F5>");
  EXPECT_EQ(c.edTrack3Postamble->text(), "<F6>");

  // Save stores what the window shows, and passes everything else through unchanged.
  Main().Save1Click();
  QByteArray expected = file;
  // The only difference after saving: a checked box is written as 1, so the 2 that was read is not
  // kept. The text of slot 0 comes through although the window does not show it.
  expected[257] = 1;
  EXPECT_EQ(ReadAll(Path("shop.stp")), expected);
}

TEST_F(MainWindowTest, RejectedSetupFileAtStartShowsTheMessageAndTheDefaults) {
  // One byte short of the 10001 that a setup file has, which is enough for it to be rejected as
  // old.
  WriteAll(Path("old.stp"), CraftedSetupFile(10000));
  WriteAll(SettingsFile(), GeneralSettingsNaming(Path("old.stp")));
  Start();
  EXPECT_EQ(ui.Texts(), QStringList{"Old setup file. Started with default"});
  EXPECT_EQ(Controls().seMaxChars->value(), 37);
  // Falling back to the defaults must not overwrite the file that was rejected.
  EXPECT_EQ(ReadAll(Path("old.stp")).size(), 10000);
}

TEST_F(MainWindowTest, NewShowsTheDefaultsUnderDefaultStpAndWritesNothing) {
  const QByteArray file = CraftedSetupFile();
  WriteAll(Path("shop.stp"), file);
  WriteAll(SettingsFile(), GeneralSettingsNaming(Path("shop.stp")));
  Start();
  Controls().lblTrack2Preamble->SetSequence("<Enter>");
  Controls().cbTransmCheckSum->setChecked(true);
  // The two edits above make New ask about unsaved changes, so an answer has to be queued.
  ui.save_changes_answers = {UserInterface::SaveChangesAnswer::Discard};

  Main().New1Click();

  EXPECT_EQ(Main().windowTitle(), kCaption + "default.stp");
  EXPECT_TRUE(Controls().cbTrack2->isChecked());
  EXPECT_FALSE(Controls().cbTransmCheckSum->isChecked());
  EXPECT_EQ(Controls().lblTrack2Preamble->text(), "");
  EXPECT_EQ(ReadAll(Path("shop.stp")), file);
  // The settings named shop.stp, so Start had no reason to create default.stp, and New only takes
  // over its name.
  EXPECT_FALSE(QFile::exists(Path("default.stp")));
}

TEST_F(MainWindowTest, OpenShowsTheFileAndARejectedOrCancelledOpenChangesNothing) {
  Start();
  QByteArray good = CraftedSetupFile();
  good[265] = 22;
  WriteAll(Path("good.stp"), good);
  WriteAll(Path("old.stp"), good.left(9000));

  // Used up in order, one name for each Open below; the empty string stands for a cancelled
  // dialog.
  ui.open_names = {Path("good.stp"), Path("old.stp"), QString()};
  Main().Open1Click();
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("good.stp"));
  EXPECT_EQ(Controls().seMaxChars->value(), 22);

  Controls().seMaxChars->setValue(30);
  // The edit is not saved; the question about it is answered Discard.
  ui.save_changes_answers = {UserInterface::SaveChangesAnswer::Discard,
                             UserInterface::SaveChangesAnswer::Discard};
  const QString question = "Save changes to " + Path("good.stp") + "?";
  Main().Open1Click();  // rejected
  EXPECT_EQ(ui.Texts(), (QStringList{question, "Old setup file. Started with default"}));
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("good.stp"));
  EXPECT_EQ(Controls().seMaxChars->value(), 30) << "the window keeps the user's edits";

  Main().Open1Click();  // cancelled
  // The question, the rejection and the second question; cancelling the dialog adds no message of
  // its own.
  EXPECT_EQ(ui.messages.size(), 3u);
  EXPECT_EQ(Controls().seMaxChars->value(), 30);

  // The next Save goes to the file that the caption shows.
  Main().Save1Click();
  // Offset 265 is the maximum. The value 30 was typed before the two failed opens, so it shows
  // that they lost neither the edit nor the file name.
  EXPECT_EQ(static_cast<uint8_t>(ReadAll(Path("good.stp"))[265]), 30);
  EXPECT_EQ(ReadAll(Path("old.stp")).size(), 9000);
}

// Code page 1255 leaves some byte values undefined; a slot the user did not change must still be
// written back as it was read.
TEST_F(MainWindowTest, OpenThenSaveWritesUnchangedSlotsBackByteForByte) {
  Start();
  QByteArray file = CraftedSetupFile();
  // Flags and limits as the window's controls hold them, so that only the slots are at stake.
  file.replace(257, 11, QByteArray::fromHex("01 00 01 00 01 00 07 05 1E 02 14"));
  // Every slot gets the full length of 255, which gives room for each value from 01 to FF exactly
  // once. Slot 0 starts with 1 and slot 1 with 41, so slots that were swapped would be noticed
  // too.
  for (int slot = 0; slot < 6; ++slot) {
    const int length_at = 269 + slot * 257;
    file[length_at] = static_cast<char>(255);
    // Every byte value from 01 to FF, starting at another value in each slot.
    for (int i = 0; i < 255; ++i)
      file[length_at + 1 + i] = static_cast<char>(1 + (i + slot * 40) % 255);
  }
  WriteAll(Path("every-byte.stp"), file);
  ui.open_names = {Path("every-byte.stp")};
  Main().Open1Click();
  ASSERT_EQ(Main().windowTitle(), kCaption + Path("every-byte.stp"));

  Main().Save1Click();
  EXPECT_TRUE(ui.messages.empty());
  const QByteArray saved = ReadAll(Path("every-byte.stp"));
  ASSERT_EQ(saved.size(), file.size());
  // Compared byte by byte so that a failure names the offset instead of printing two whole files.
  for (int i = 0; i < file.size(); ++i)
    ASSERT_EQ(saved[i], file[i]) << "first difference at offset " << i;

  // A slot the user edits is written from the window's text; the others stay as they were.
  Main().btnDeleteClick();
  Main().Save1Click();
  ShortStr edited{};
  // The expected slot is built from the text in the window, because an edited slot no longer takes
  // its bytes from the file.
  StringToShortStr(Controls().lblTrack2Preamble->text(), edited);
  const QByteArray expected_slot =
      QByteArray(1, static_cast<char>(edited.length)) + ShortStrBytes(edited);
  QByteArray expected = file;
  // As many bytes are replaced as are inserted, so the file keeps its length and whatever lies
  // behind the shorter text is expected to stay.
  expected.replace(526, expected_slot.size(), expected_slot);
  EXPECT_EQ(edited.length, 254);
  EXPECT_EQ(ReadAll(Path("every-byte.stp")), expected);
}

TEST_F(MainWindowTest, OpenRefusesANamedPipeAtOnceAndChangesNothing) {
  Start();
  // Opening a pipe for reading normally blocks until somebody writes to it, so the kind of file
  // has to be checked before the open, or the window would hang here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.stp")).constData(), 0600), 0);
  ui.open_names = {Path("pipe.stp")};
  Main().Open1Click();
  EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("Cannot open \"%1\": it is a named pipe (FIFO), "
                                                   "not a regular file")
                                        .arg(Path("pipe.stp"))});
  EXPECT_EQ(Main().windowTitle(), kCaption + "default.stp");
}

TEST_F(MainWindowTest, SaveAsMakesTheChosenFileCurrentAndCancelWritesNothing) {
  Start();
  Controls().lblTrack2Postamble->SetSequence("<Tab>");

  Main().SaveAs1Click();  // cancelled
  EXPECT_FALSE(QFile::exists(Path("counter.stp")));
  // The record is filled from the window before the dialog is answered, so even a cancelled Save
  // As updates it, while the file name and caption stay.
  EXPECT_EQ(ShortStrToString(Main().Records().setup_data.sequences[4].text), "<Tab>")
      << "the record was refreshed from the window";
  EXPECT_EQ(Main().windowTitle(), kCaption + "default.stp");

  ui.save_names = {Path("counter.stp")};
  Main().SaveAs1Click();
  EXPECT_EQ(Main().windowTitle(), kCaption + Path("counter.stp"));
  const QByteArray saved = ReadAll(Path("counter.stp"));
  ASSERT_EQ(saved.size(), 10001);
  // The track 2 postamble is slot 4, so its length byte is at 269 + 4 * 257 = 1297, followed by
  // the five characters of "<Tab>".
  EXPECT_EQ(saved.mid(1297, 6), QByteArray("\x05<Tab>"));
}

TEST_F(MainWindowTest, FailedSaveAsShowsTheReasonAndKeepsNameAndCaption) {
  Start();
  // An ordinary file used as a folder in the path below makes the save fail whatever the
  // permissions of the user running the test.
  WriteAll(Path("plain-file"), "x");
  ui.save_names = {Path("plain-file/inside.stp")};
  Main().SaveAs1Click();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, FakeUi::Message::Error);
  EXPECT_TRUE(ui.messages[0].text.contains("plain-file")) << ui.messages[0].text.toStdString();
  EXPECT_EQ(Main().windowTitle(), kCaption + "default.stp");
  EXPECT_EQ(CurrentSetupFileName(Main().Records()), "default.stp");
}

TEST_F(MainWindowTest, LongSequenceTextIsCutTo255BytesInTheRecord) {
  Start();
  // The length is kept in one byte, so 255 is the most a slot can hold; the remaining 45
  // characters are dropped.
  Controls().lblTrack2Preamble->SetSequence(QString(300, u'a'));
  Main().FormToSetup();
  EXPECT_EQ(Main().Records().setup_data.sequences[1].text.length, 255);
}

TEST_F(MainWindowTest, CloseBoxRecordsTheCurrentFileAndExitDoesNot) {
  Start();
  ui.save_names = {Path("first.stp"), Path("second.stp")};
  Main().SaveAs1Click();
  Main().show();
  bool closed = false;
  // Queued so that the close happens while exec() is running and can end it; the answer of close()
  // is kept for the check afterwards.
  QTimer::singleShot(0, &Main(), [&] { closed = Main().close(); });
  EXPECT_EQ(QCoreApplication::exec(), 0) << "closing the main window ends the event loop";
  EXPECT_TRUE(closed);
  EXPECT_TRUE(Main().Programming().Link().f_do_close_app);
  const QByteArray recorded = ReadAll(SettingsFile());
  const QByteArray first = Path("first.stp").toUtf8();
  ASSERT_EQ(recorded.size(), 10000);
  // The general settings file keeps the name at offset 258: one length byte, then the path in
  // UTF-8.
  EXPECT_EQ(recorded.mid(258, first.size() + 1), char(first.size()) + first);

  // Makes second.stp current, so the settings file would change if Exit recorded the name as the
  // close box does.
  Main().SaveAs1Click();
  QTimer::singleShot(0, &Main(), [this] { Main().Exit1Click(); });
  EXPECT_EQ(QCoreApplication::exec(), 0) << "Exit ends the event loop";
  EXPECT_EQ(ReadAll(SettingsFile()), recorded) << "Exit writes no general settings";
}

TEST_F(MainWindowTest, CloseIsRefusedWhileTheGeneralSettingsFileCannotBeWritten) {
  Start();
  // Changed only after Start, so that start-up still finds a usable settings file and just the
  // write at closing fails.
  Main().Records().global_vars.general_settings_file_path_name = Path("missing-folder/x.INI");
  Main().show();
  EXPECT_FALSE(Main().close());
  EXPECT_TRUE(Main().isVisible());
  EXPECT_TRUE(Main().Programming().Link().f_do_close_app);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(ui.messages[0].text.contains("missing-folder"));
}

TEST_F(MainWindowTest, PanelSwitchKeepsEverythingButTheModeAndPanels) {
  Start();
  Main().PredefinedSetup1Click();
  EXPECT_FALSE(Main().CustomMode());
  EXPECT_FALSE(Controls().Panel1->isVisibleTo(&Main()));
  EXPECT_TRUE(Controls().FixedPanel2->isVisibleTo(&Main()));
  Main().SetupRadioGroup().SetItemIndex(6);
  // Choosing the mode that is already active must not switch back or clear the selected item.
  Main().PredefinedSetup1Click();
  EXPECT_FALSE(Main().CustomMode());

  Main().Custom1Click();
  EXPECT_TRUE(Main().CustomMode());
  EXPECT_TRUE(Controls().Panel1->isVisibleTo(&Main()));
  EXPECT_FALSE(Controls().FixedPanel2->isVisibleTo(&Main()));
  EXPECT_EQ(Main().SetupRadioGroup().ItemIndex(), 6);
}

TEST_F(MainWindowTest, AboutDisablesTheMainWindowUntilItIsClosed) {
  Start();
  Main().show();
  bool disabled_while_shown = false;
  bool about_shown = false;
  // About1Click returns only when the window is closed, so the checks and the closing are queued
  // to run while it waits. The results go into variables and are examined afterwards.
  QTimer::singleShot(0, [&] {
    about_shown = windows->frmAbout->isVisible();
    disabled_while_shown = !Main().isEnabled();
    windows->frmAbout->Button1Click();
  });
  Main().About1Click();
  EXPECT_TRUE(about_shown);
  EXPECT_TRUE(disabled_while_shown);
  EXPECT_TRUE(Main().isEnabled());
  EXPECT_FALSE(windows->frmAbout->isVisible());
}

// Start-up builds only the window it shows; About builds its window when first chosen, and the
// next About shows the same one.
TEST_F(MainWindowTest, TheOtherWindowsAreBuiltWhenFirstUsed) {
  // Counts by class name, so the test can ask about a window without touching the pointer that
  // would hold it.
  const auto windows_of_type = [](const char* type) {
    int count = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
      count += window->inherits(type) ? 1 : 0;
    return count;
  };
  Start();
  Main().show();
  EXPECT_EQ(windows_of_type("TfrmSettings"), 1);
  for (const char* type : {"TfrmAbout", "TformTestKeys", "TStatusForm"})
    EXPECT_EQ(windows_of_type(type), 0) << type << " was built at start-up";

  QWidget* first_about = nullptr;
  for (int opening = 0; opening < 2; ++opening) {
    QTimer::singleShot(0, [&] {
      // Read inside the timer because on the first opening the window does not exist until
      // About1Click has built it. The second opening must find the same address.
      QWidget* about = windows->frmAbout.get();
      if (first_about == nullptr) first_about = about;
      EXPECT_EQ(about, first_about);
      EXPECT_TRUE(about->isVisible());
      windows->frmAbout->Button1Click();
    });
    Main().About1Click();
  }
  EXPECT_EQ(windows_of_type("TfrmAbout"), 1);
  EXPECT_EQ(windows_of_type("TformTestKeys"), 0);
}

TEST_F(MainWindowTest, OnlyTheFirstActivationMovesTheFocus) {
  Start();
  Main().show();
  QApplication::setActiveWindow(&Main());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  EXPECT_TRUE(Main().Activated);
  EXPECT_EQ(QApplication::focusWidget(), Controls().rbTr2Preamble) << "into the recording area";

  Controls().seMaxChars->setFocus();
  // A second activation is sent by hand, so the test does not depend on the window manager. If the
  // focus were set again, it would jump back to the recording area.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&Main(), &activate);
  EXPECT_EQ(QApplication::focusWidget(), Controls().seMaxChars);
}

TEST_F(MainWindowTest, TheMainWindowOpensInTheMiddleOfTheScreen) {
  Start();
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  const QPoint off_centre =
      Main().frameGeometry().center() - Main().screen()->availableGeometry().center();
  // Centres are rounded to whole pixels, so being off by one is accepted.
  EXPECT_LE(off_centre.manhattanLength(), 1)
      << "window at " << Main().frameGeometry().x() << "," << Main().frameGeometry().y();
}

// What the user types into a spin box (over the whole old value), and the value it shows once the
// focus has left it.
struct TypedValueCase {
  const char* typed;
  int value;
};

TEST_F(MainWindowTest, ATypedNumberIsBroughtIntoOneToThirtySevenWhenTheBoxLosesTheFocus) {
  Start();
  Main().show();
  QApplication::setActiveWindow(&Main());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  // Two digits above 37 are accepted while typing and corrected on leaving, so "99" gives 37. A
  // third digit is not taken: "105" stays at "10", which is in range and is kept.
  const TypedValueCase cases[] = {{"99", 37}, {"38", 37}, {"0", 1}, {"00", 1},
                                  {"5", 5},   {"37", 37}, {"1", 1}, {"105", 10}};
  Ui::TfrmSettings& c = Controls();
  for (QSpinBox* box :
       {static_cast<QSpinBox*>(c.seMinChars), static_cast<QSpinBox*>(c.seMaxChars),
        static_cast<QSpinBox*>(c.seFromPos), static_cast<QSpinBox*>(c.seNumofCharsToSend)}) {
    for (const TypedValueCase& typed : cases) {
      // Starts each case from 20, a valid value that no case expects, so a box that ignored the
      // typing would be noticed.
      box->setValue(20);
      box->setFocus();
      // With the old value selected, the first digit replaces it; otherwise the digits would be
      // added to "20".
      box->selectAll();
      for (const char digit : std::string_view(typed.typed))
        Type(Main().windowHandle(), {Qt::Key(Qt::Key_0 + (digit - '0')), QString(QChar(digit))});
      // Tab moves the focus away, and that is the moment when the value is corrected.
      Type(Main().windowHandle(), {Qt::Key_Tab, "\t"});
      ASSERT_FALSE(box->hasFocus()) << box->objectName().toStdString();
      EXPECT_EQ(box->value(), typed.value) << box->objectName().toStdString() << " " << typed.typed;
      // The text is checked as well as the value, since a box could hold the corrected number and
      // still display what was typed.
      EXPECT_EQ(box->text(), QString::number(typed.value)) << box->objectName().toStdString();
    }
  }
}

}  // namespace
