/*
 * Types keys and clicks into the running main window and checks where each one ends up. While the
 * focus is in the Track 2 sequence area, a key is expected to become text in the chosen sequence's
 * label; elsewhere it should act on the focused control or the window. The tests read the result
 * back from the label texts and the window's focus widget, so where the focus stands before a
 * stroke matters as much as the stroke. A derived fixture repeats the setup with real Qt dialogs,
 * to check typing that happens outside the main window.
 */
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <functional>

#include "app/qt_user_interface.h"
#include "keyboard/touch_keyboard.h"
#include "tests/support/files.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/key_typing.h"
#include "tests/support/qt_printers.h"
#include "tests/support/when_shown.h"

namespace {

// The main window, shown and active, as the user first sees it.
class RecordingAreaTest : public GuiFixture {
 protected:
  // The window handle is fetched last because the native window has to exist first. If the start
  // fails, the macro returns early and window stays null; googletest then skips the test body.
  void SetUp() override {
    GuiFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartShown());
    window = Main().windowHandle();
  }

  // The Track 2 sequence boxes and their radio buttons.
  bool AreaHasFocus() {
    // This is the main window's own focus child, which Qt remembers even while another window is
    // active.
    const QWidget* focus = Main().focusWidget();
    // The casts give the list a single element type. A focused descendant, such as something
    // inside a scroll box, counts as the area too.
    for (QWidget* part : {static_cast<QWidget*>(Controls().rbTr2Preamble),
                          static_cast<QWidget*>(Controls().ScrollBox1),
                          static_cast<QWidget*>(Controls().rbTr2Postamble),
                          static_cast<QWidget*>(Controls().ScrollBox2)})
      if (focus == part || part->isAncestorOf(focus)) return true;
    return false;
  }
  QString Preamble() { return Controls().lblTrack2Preamble->text(); }
  QString Postamble() { return Controls().lblTrack2Postamble->text(); }
  // Out of the area onto a control that takes digits.
  void FocusSpinBox() {
    QTest::mouseClick(Controls().seMaxChars, Qt::LeftButton);
    ASSERT_EQ(Main().focusWidget(), Controls().seMaxChars);
  }

  // Not owned: it belongs to the main widget. Strokes are typed into the window, not into a chosen
  // widget, so the current focus decides who receives them.
  QWindow* window = nullptr;
};

struct RecordedCase {
  const char* what;
  KeyStroke stroke;
  // Only what this stroke adds, not the whole sequence so far.
  QString appended;
};

// Other tests rely on this starting point: they type at once, without first moving the focus into
// the area.
TEST_F(RecordingAreaTest, TheAreaHasTheFocusWhenTheWindowOpens) {
  EXPECT_EQ(Main().focusWidget(), Controls().rbTr2Preamble);
}

TEST_F(RecordingAreaTest, EveryKeyInTheAreaIsRecordedAndGoesNowhereElse) {
  // Read before any typing, to compare with the file after Ctrl+S.
  const QByteArray setup_file = ReadAll(Path("default.stp"));
  const QList<RecordedCase> cases = {
      {"Space", {Qt::Key_Space, " "}, "<Space>"},
      {"Tab", {Qt::Key_Tab, "\t"}, "<Tab>"},
      {"Down", {Qt::Key_Down, ""}, "<Down>"},
      {"Right", {Qt::Key_Right, ""}, "<Right>"},
      {"Enter", {Qt::Key_Return, "\r"}, "<Enter>"},
      {"a digit", {Qt::Key_2, "2"}, "2"},
      {"Alt+F", {Qt::Key_F, "f", Qt::AltModifier}, "<Alt>f"},
      {"F5", {Qt::Key_F5, ""}, "<F5>"},
      {"Ctrl+N", {Qt::Key_N, "\x0e", Qt::ControlModifier}, "<Ctrl><n>"},
      {"Ctrl+S", {Qt::Key_S, "\x13", Qt::ControlModifier}, "<Ctrl><s>"},
      {"Esc", {Qt::Key_Escape, "\x1b"}, "<Esc>"},
  };
  QString recorded;
  for (const RecordedCase& c : cases) {
    Type(window, c.stroke);
    recorded += c.appended;
    // The sequence is never cleared between cases, so after Space and Tab it must read
    // "<Space><Tab>". Comparing the whole text also catches a key that is recorded twice or out of
    // order.
    EXPECT_EQ(Preamble(), recorded) << c.what;
    EXPECT_TRUE(AreaHasFocus()) << c.what;
    // Arrow keys normally move the selection between radio buttons, so Down and Right would show
    // up here if they got through.
    EXPECT_TRUE(Controls().rbTr2Preamble->isChecked()) << c.what;
    EXPECT_TRUE(Controls().cbTrack2->isChecked()) << c.what;
    EXPECT_TRUE(Controls().Panel1->isVisible()) << c.what << ": switched to the fixed setups";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.what << ": a menu opened";
    EXPECT_EQ(ui.Texts(), QStringList()) << c.what << ": a command asked";
  }
  EXPECT_EQ(ReadAll(Path("default.stp")), setup_file) << "Ctrl+S saved the setup";
}

TEST_F(RecordingAreaTest, KeysOutsideTheAreaWorkTheWindowAndAreNotRecorded) {
  FocusSpinBox();
  // With the old text selected, the typed 2 replaces it and the box reads exactly "2".
  Controls().seMaxChars->selectAll();
  Type(window, {Qt::Key_2, "2"});
  EXPECT_EQ(Controls().seMaxChars->text(), "2");
  Type(window, {Qt::Key_F5, ""});
  EXPECT_FALSE(Controls().Panel1->isVisible()) << "F5 shows the fixed setups";
  EXPECT_EQ(Preamble(), "");
  EXPECT_EQ(Postamble(), "");
}

TEST_F(RecordingAreaTest, TheMenuKeyLeavesTheAreaUnrecorded) {
  // Recorded first, so the final "a" shows both that recording was on and that neither Menu nor
  // the later Tab added to it.
  Type(window, {Qt::Key_A, "a"});
  Type(window, {Qt::Key_Menu, ""});
  EXPECT_FALSE(AreaHasFocus());
  Type(window, {Qt::Key_Tab, "\t"});
  EXPECT_FALSE(AreaHasFocus());
  EXPECT_NE(Main().focusWidget(), &Main()) << "Tab moves the focus onto a control again";
  EXPECT_EQ(Preamble(), "a");
}

// Ctrl+Tab and Ctrl+Shift+Tab leave the area forward and backward, as Qt's text areas that keep
// Tab do; neither the chord nor its modifiers are recorded, and the hint says how to leave.
TEST_F(RecordingAreaTest, CtrlTabLeavesTheAreaForwardAndBackwardUnrecorded) {
  EXPECT_EQ(Main().findChild<QLabel*>("lblRecordingHint")->text(),
            "Recording keys: Ctrl+Tab leaves");
  // Qt reports Tab with Shift held as Key_Backtab, hence the different key in the second case.
  const struct {
    const char* what;
    KeyStroke chord;
  } cases[] = {{"Ctrl+Tab", {Qt::Key_Tab, "\t", Qt::ControlModifier}},
               {"Ctrl+Shift+Tab", {Qt::Key_Backtab, "", Qt::ControlModifier | Qt::ShiftModifier}}};
  QList<QWidget*> reached;
  for (const auto& c : cases) {
    // The chord of the previous round moved the focus out, so each round enters the area again.
    Controls().rbTr2Preamble->setFocus();
    ASSERT_TRUE(AreaHasFocus());
    Type(window, {Qt::Key_A, "a"});
    Type(window, c.chord);
    EXPECT_FALSE(AreaHasFocus()) << c.what;
    EXPECT_NE(Main().focusWidget(), &Main()) << c.what << " puts the focus on a control";
    reached << Main().focusWidget();
    EXPECT_EQ(Main().findChild<QLabel*>("lblRecordingHint")->text(),
              "Click a sequence to record keys");
    EXPECT_EQ(Preamble(), "a") << c.what;
    // Empties the sequence so that the next round can expect exactly "a" again.
    Controls().lblTrack2Preamble->SetSequence(QString());
  }
  EXPECT_NE(reached[0], reached[1]) << "forward and backward reach different controls";
}

// A Ctrl typed on its own before is a key of the sequence: a later Ctrl+Tab takes back only the
// Ctrl that belongs to it.
TEST_F(RecordingAreaTest, CtrlTabKeepsACtrlRecordedBefore) {
  Type(window, {Qt::Key_Control, ""});
  Type(window, {Qt::Key_Tab, "\t", Qt::ControlModifier});
  EXPECT_FALSE(AreaHasFocus());
  // One "<Ctrl>" must remain: an empty text would mean the earlier key was taken back too, and two
  // would mean the chord's own Ctrl was left in.
  EXPECT_EQ(Preamble(), "<Ctrl>");
}

// A way into the area from a spin box, and the sequence that the next key goes to.
struct EntryCase {
  const char* what;
  std::function<void(Ui::TfrmSettings&)> enter;
  bool postamble;
};

TEST_F(RecordingAreaTest, AClickOnTheAreaOrOnAKeyButtonTakesTheFocusBackThere) {
  // The order matters: the two key buttons come after the preamble's box, so the preamble is the
  // sequence already chosen when they are clicked. The boxes are clicked on their viewports, which
  // is where a Qt scroll area receives the mouse.
  const QList<EntryCase> cases = {
      {"the postamble's radio button",
       [](Ui::TfrmSettings& c) { QTest::mouseClick(c.rbTr2Postamble, Qt::LeftButton); }, true},
      {"the preamble's radio button",
       [](Ui::TfrmSettings& c) { QTest::mouseClick(c.rbTr2Preamble, Qt::LeftButton); }, false},
      {"the postamble's box",
       [](Ui::TfrmSettings& c) { QTest::mouseClick(c.ScrollBox2->viewport(), Qt::LeftButton); },
       true},
      {"the preamble's box",
       [](Ui::TfrmSettings& c) { QTest::mouseClick(c.ScrollBox1->viewport(), Qt::LeftButton); },
       false},
      {"<-Delete", [](Ui::TfrmSettings& c) { QTest::mouseClick(c.btnDelete, Qt::LeftButton); },
       false},
      {"Add key", [](Ui::TfrmSettings& c) { QTest::mouseClick(c.btnAddKey, Qt::LeftButton); },
       false},
  };
  for (const EntryCase& c : cases) {
    FocusSpinBox();
    // Both sequences are emptied so that an "x" from an earlier round cannot satisfy the check
    // below.
    Controls().lblTrack2Preamble->SetSequence(QString());
    Controls().lblTrack2Postamble->SetSequence(QString());
    c.enter(Controls());
    EXPECT_TRUE(AreaHasFocus()) << c.what;
    Type(window, {Qt::Key_X, "x"});
    // Only the end is compared, which leaves room for text that the click itself put in, as with
    // the key button.
    EXPECT_TRUE((c.postamble ? Postamble() : Preamble()).endsWith("x")) << c.what;
  }
}

TEST_F(RecordingAreaTest, AnOnScreenKeyEntersTheAreaAndNeverTakesTheFocus) {
  FocusSpinBox();
  // The spin box would accept the 7 pressed below, so an unchanged text shows that the digit did
  // not go there.
  const QString spin_box_text = Controls().seMaxChars->text();
  for (const char* label : {"b", "Tab", "7"})
    QTest::mouseClick(Controls().TouchKeyboard1->Button(label), Qt::LeftButton);
  EXPECT_EQ(Preamble(), "b<Tab>7");
  EXPECT_TRUE(AreaHasFocus());
  EXPECT_EQ(Controls().seMaxChars->text(), spin_box_text);
  EXPECT_EQ(Controls().TouchKeyboard1->focusPolicy(), Qt::NoFocus);
}

TEST_F(RecordingAreaTest, AClickElsewhereLeavesTheArea) {
  const QList<std::pair<const char*, QWidget*>> elsewhere = {
      {"a caption", Controls().Label4},
      {"the status bar", Main().statusBar()},
      {"an empty spot of the sequences' box", Controls().GroupBox3},
  };
  for (const auto& [what, widget] : elsewhere) {
    // Each round leaves the area, so the next one has to enter it again first.
    QTest::mouseClick(Controls().rbTr2Preamble, Qt::LeftButton);
    ASSERT_TRUE(AreaHasFocus()) << what;
    // The group box is clicked near its top right corner instead of its centre, to keep clear of
    // the controls inside: a width of 200 gives the point (196, 4).
    const QPoint empty_spot =
        widget == Controls().GroupBox3 ? QPoint(widget->width() - 4, 4) : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, empty_spot);
    EXPECT_FALSE(AreaHasFocus()) << what;
    Type(window, {Qt::Key_Q, "q"});
    EXPECT_EQ(Preamble(), "") << what;
  }
}

// With the program's own dialogs, as the user sees them.
class RecordingAreaDialogTest : public RecordingAreaTest {
 protected:
  // The user interface is chosen before the base setup, which starts the window, and gets its
  // dialog parent afterwards, once there is a main window to point to.
  void SetUp() override {
    window_user = &qt_ui;
    RecordingAreaTest::SetUp();
    qt_ui.SetDialogParent(&Main());
  }
  QtUserInterface qt_ui;
};

TEST_F(RecordingAreaDialogTest, KeysTypedIntoSaveAsCompletionListAreNotRecorded) {
  // Two names starting with "s" give the completion list something to offer for the "s" typed
  // later.
  for (const char* name : {"saved-a.stp", "saved-b.stp"})
    WriteAll(QDir(WorkingFolder()).filePath(name), QByteArray("x"));
  bool popup_shown = false;
  // Set up before Save As is triggered, because the handler has to act while the dialog is open.
  const WhenShown<QFileDialog> user([&](QFileDialog& dialog) {
    auto* name_box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name_box, nullptr);
    // The list offers what the dialog's model has read of the folder.
    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    const QString folder = WorkingFolder();
    // QFileSystemModel reads folders in the background, so the rows for both files may arrive
    // late.
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(files->index(folder)) >= 2; }));
    name_box->setFocus();
    name_box->clear();
    Type(dialog.windowHandle(), {Qt::Key_S, "s"});
    QWidget* list = name_box->completer()->popup();
    // Kept as a result instead of asserted here, so that the handler still goes on to close the
    // dialog; the test checks it at the end.
    popup_shown = QTest::qWaitFor([list] { return list->isVisible(); });
    // Keys go where the platform sends them while the list is open: to the list's window.
    for (const KeyStroke& stroke : QList<KeyStroke>{{Qt::Key_A, "a"}, {Qt::Key_Slash, "/"}})
      Type(QGuiApplication::focusWindow(), stroke);
    // The earlier strokes may have closed the list, so it gets a key of its own only while it is
    // still visible.
    if (list->isVisible()) Type(list->windowHandle(), {Qt::Key_V, "v"});
    dialog.reject();
  });
  Controls().SaveAs1->trigger();
  // Shows that the handler ran exactly once; without it the empty sequences below would prove
  // nothing.
  EXPECT_EQ(user.acted, 1);
  EXPECT_TRUE(popup_shown) << "the completion list never opened";
  EXPECT_EQ(Preamble(), "");
  EXPECT_EQ(Postamble(), "");
}

}  // namespace
