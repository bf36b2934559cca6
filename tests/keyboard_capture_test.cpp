/*
 * Checks how keys pressed in the main window become text in the selected sequence, and how
 * EncodeSequenceText turns that text into the bytes for those keys. Keys come in as Qt test
 * events, as hand-built events with X11 times, as evdev codes typed through a real layout, and as
 * clicks on the on-screen keyboard. Captured keys append, so the tests that run through tables of
 * keys empty the preamble before each case. DialogKeysTest adds the program's own dialogs and
 * checks that keys typed there leave the sequences alone.
 */
#include <xkbcommon/xkbcommon-keysyms.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/about_window.h"
#include "app/qt_user_interface.h"
#include "keyboard/key_names.h"
#include "keyboard/touch_keyboard.h"
#include "keys/sequence_encoder.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/key_typing.h"
#include "tests/support/qt_printers.h"
#include "tests/support/when_shown.h"
#include "tests/support/x_keyboard.h"

namespace {

// The main window, shown, with an empty Track 2 preamble selected.
class KeyboardCaptureTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartShown());
    // Can be fetched only after the window is shown, because windowHandle() is null until then.
    window = Main().windowHandle();
  }

  QString Preamble() { return Controls().lblTrack2Preamble->text(); }

  // Belongs to the main window and dangles once that is destroyed.
  QWindow* window = nullptr;
};

// The strokes of a case are typed one after another, and `appended` is the text of all of them
// together.
struct CaptureCase {
  const char* what;
  QList<KeyStroke> strokes;
  QString appended;
};

const KeyStroke kShiftA{Qt::Key_A, "A", Qt::ShiftModifier};

TEST_F(KeyboardCaptureTest, EachTypedKeyAppendsItsText) {
  // The text names the key, not the character: "!" is Shift and the 1 key, and a Caps Lock "B"
  // without Shift is plain "b". Unmodified letters and digits stand bare and other keys go in
  // angle brackets. A letter after Shift stays bare, but a digit after Shift is bracketed, as in
  // "<Shift><1>", and so is a letter after Ctrl. A key without any name adds nothing.
  const QList<CaptureCase> cases = {
      {"letter", {{Qt::Key_A, "a"}}, "a"},
      {"Shift then a", {kShiftA}, "<Shift>a"},
      {"Caps Lock letter", {{Qt::Key_B, "B"}}, "b"},
      {"top-row digit", {{Qt::Key_7, "7"}}, "7"},
      {"keypad digit", {{Qt::Key_7, "7", Qt::KeypadModifier}}, "7"},
      {"space bar", {{Qt::Key_Space, " "}}, "<Space>"},
      {"Enter", {{Qt::Key_Return, "\r"}}, "<Enter>"},
      {"keypad Enter", {{Qt::Key_Enter, "\r", Qt::KeypadModifier}}, "<Enter>"},
      {"slash", {{Qt::Key_Slash, "/"}}, "</>"},
      {"question mark on a US keyboard",
       {{Qt::Key_Question, "?", Qt::ShiftModifier}},
       "<Shift></>"},
      {"exclamation mark", {{Qt::Key_Exclam, "!", Qt::ShiftModifier}}, "<Shift><1>"},
      {"less-than", {{Qt::Key_Less, "<", Qt::ShiftModifier}}, "<Shift><,>"},
      {"keypad slash", {{Qt::Key_Slash, "/", Qt::KeypadModifier}}, "</>"},
      {"Backspace", {{Qt::Key_Backspace, "\b"}}, "<Back>"},
      {"Tab", {{Qt::Key_Tab, "\t"}}, "<Tab>"},
      {"Esc", {{Qt::Key_Escape, "\x1b"}}, "<Esc>"},
      {"Insert", {{Qt::Key_Insert, ""}}, "<Ins>"},
      {"Delete", {{Qt::Key_Delete, "\x7f"}}, "<Del>"},
      {"Home", {{Qt::Key_Home, ""}}, "<Home>"},
      {"End", {{Qt::Key_End, ""}}, "<End>"},
      {"Page Up", {{Qt::Key_PageUp, ""}}, "<PgUp>"},
      {"Page Down", {{Qt::Key_PageDown, ""}}, "<PgDn>"},
      {"arrows",
       {{Qt::Key_Left, ""}, {Qt::Key_Up, ""}, {Qt::Key_Right, ""}, {Qt::Key_Down, ""}},
       "<Left><Up><Right><Down>"},
      {"function keys", {{Qt::Key_F1, ""}, {Qt::Key_F12, ""}}, "<F1><F12>"},
      {"Control alone", {{Qt::Key_Control, ""}}, "<Ctrl>"},
      {"Alt alone", {{Qt::Key_Alt, ""}}, "<Alt>"},
      {"Ctrl+A as a keyboard types it", {{Qt::Key_A, "\x01", Qt::ControlModifier}}, "<Ctrl><a>"},
      {"a key known only to the platform", {{Qt::Key_Pause, ""}}, "<Pause>"},
      {"a key without a name", {{Qt::Key_unknown, ""}}, ""},
  };
  for (const CaptureCase& c : cases) {
    // Captured keys append, so the text of the case before has to go first.
    Controls().lblTrack2Preamble->SetSequence(QString());
    for (const KeyStroke& stroke : c.strokes) Type(window, stroke);
    EXPECT_EQ(Preamble(), c.appended) << c.what;
  }
}

TEST_F(KeyboardCaptureTest, AKeyWithAShortcutIsRecordedAndTriggersNothing) {
  // The capture has to take the key before Qt's shortcut handling does, or the panel would switch
  // and the sequence would stay empty.
  Type(window, {Qt::Key_F5, ""});
  EXPECT_EQ(Preamble(), "<F5>");
  EXPECT_TRUE(Main().CustomMode()) << "F5 switched to the fixed setup panel";
}

TEST_F(KeyboardCaptureTest, AHeldKeyAppendsOnceUntilReleased) {
  // Repeated presses without a release in between, and the X11 way: releases and presses
  // marked as auto-repeat.
  QTest::keyPress(window, Qt::Key_A);
  // This press has no auto-repeat mark; only the missing release shows that the key is still held.
  QTest::keyPress(window, Qt::Key_A);
  // The last argument marks a repeat, so this release does not end the hold and the press after it
  // adds nothing.
  QTest::simulateEvent(window, false, Qt::Key_A, Qt::NoModifier, "a", true);
  QTest::simulateEvent(window, true, Qt::Key_A, Qt::NoModifier, "a", true);
  EXPECT_EQ(Preamble(), "a");
  QTest::keyRelease(window, Qt::Key_A);
  QTest::keyClick(window, Qt::Key_A);
  EXPECT_EQ(Preamble(), "aa") << "pressed again after the release";
  QTest::keyPress(window, Qt::Key_Shift);
  // Modifiers follow the same rule: two presses with no release between them give one "<Shift>".
  QTest::keyPress(window, Qt::Key_Shift);
  QTest::keyRelease(window, Qt::Key_Shift);
  EXPECT_EQ(Preamble(), "aa<Shift>");
}

// A key event as X input reaches a window: with the key's keycode and the time of the event.
void SendX11Key(QWindow* window, QEvent::Type type, quint64 time, bool marked_repeat = false) {
  // X keycodes are evdev codes plus 8, and 48 is the evdev code of B.
  constexpr quint32 kBKey = 48 + 8;
  QKeyEvent event(type, Qt::Key_B, Qt::NoModifier, kBKey, XKB_KEY_b, 0, "b", marked_repeat);
  // The constructor takes no time, so it is set here. The time is what the test of missed repeats
  // depends on.
  event.setTimestamp(time);
  QCoreApplication::sendEvent(window, &event);
}

TEST_F(KeyboardCaptureTest, AHeldKeyOnX11AppendsOnceEvenWhereQtMissesARepeat) {
  SendX11Key(window, QEvent::KeyPress, 1000);
  SendX11Key(window, QEvent::KeyRelease, 1500, true);
  SendX11Key(window, QEvent::KeyPress, 1500, true);
  // A repeat pair that Qt did not see together: a release and a press at the same time.
  SendX11Key(window, QEvent::KeyRelease, 1540);
  // Neither event of this pair is marked, so the equal time of 1540 is the only sign of a repeat.
  SendX11Key(window, QEvent::KeyPress, 1540);
  // The hold has to last beyond the unmarked pair, so later marked repeats must add nothing
  // either.
  SendX11Key(window, QEvent::KeyRelease, 1580, true);
  SendX11Key(window, QEvent::KeyPress, 1580, true);
  EXPECT_EQ(Preamble(), "b");
  SendX11Key(window, QEvent::KeyRelease, 1600);
  // The press comes 150 ms after the release at 1600, so this is a new press and adds the second
  // "b".
  SendX11Key(window, QEvent::KeyPress, 1750);
  EXPECT_EQ(Preamble(), "bb") << "released and pressed again";
}

TEST_F(KeyboardCaptureTest, KeysGoToTheCheckedSequence) {
  // The checked radio button decides which sequence receives the keys, so the click redirects the
  // capture.
  QTest::mouseClick(Controls().rbTr2Postamble, Qt::LeftButton);
  ASSERT_TRUE(Controls().rbTr2Postamble->isChecked());
  Type(window, {Qt::Key_X, "x"});
  EXPECT_EQ(Controls().lblTrack2Postamble->text(), "x");
  EXPECT_EQ(Preamble(), "");
  QTest::mouseClick(Controls().rbTr2Preamble, Qt::LeftButton);
  Type(window, {Qt::Key_Y, "y"});
  EXPECT_EQ(Preamble(), "y");
  // Switching back leaves the text already recorded in the other sequence alone.
  EXPECT_EQ(Controls().lblTrack2Postamble->text(), "x");
}

// The usage ID of the USB HID keyboard page that each key is, with the modifier byte the reader
// sends with it; modifier keys alone are their own usage.
struct EncodingCase {
  KeyStroke stroke;
  // Three bytes for each key: the modifier byte, the usage and F0. Shift goes ahead as a key of
  // its own, 02E1F0, and the shifted key keeps modifier byte 00, so Shift+Z is 02E1F0 001DF0.
  QByteArray encoding;
};

// Goes the whole way from stroke to text to bytes, so a name that the capture writes and the
// encoder does not know fails here.
TEST_F(KeyboardCaptureTest, EveryCapturedKeyEncodesToTheKeyPressed) {
  const QByteArray shift = QByteArray::fromHex("02E1F0");
  // Keypad keys come out as their main-block counterparts: keypad 5 is 0022F0, the same as the
  // top-row 5. Qt reports Shift+Tab as Key_Backtab, which has to become Shift followed by the Tab
  // usage 2B.
  const QList<EncodingCase> cases = {
      {{Qt::Key_A, "a"}, QByteArray::fromHex("0004F0")},
      {{Qt::Key_Z, "Z", Qt::ShiftModifier}, shift + QByteArray::fromHex("001DF0")},
      {{Qt::Key_1, "1"}, QByteArray::fromHex("001EF0")},
      {{Qt::Key_0, "0", Qt::KeypadModifier}, QByteArray::fromHex("0027F0")},
      {{Qt::Key_5, "5", Qt::KeypadModifier}, QByteArray::fromHex("0022F0")},
      {{Qt::Key_Return, "\r"}, QByteArray::fromHex("0028F0")},
      {{Qt::Key_Enter, "\r", Qt::KeypadModifier}, QByteArray::fromHex("0028F0")},
      {{Qt::Key_Escape, "\x1b"}, QByteArray::fromHex("0029F0")},
      {{Qt::Key_Backspace, "\b"}, QByteArray::fromHex("002AF0")},
      {{Qt::Key_Tab, "\t"}, QByteArray::fromHex("002BF0")},
      {{Qt::Key_Backtab, "", Qt::ShiftModifier}, shift + QByteArray::fromHex("002BF0")},
      {{Qt::Key_Space, " "}, QByteArray::fromHex("002CF0")},
      {{Qt::Key_Minus, "-"}, QByteArray::fromHex("002DF0")},
      {{Qt::Key_Plus, "+", Qt::ShiftModifier}, shift + QByteArray::fromHex("002EF0")},
      {{Qt::Key_BraceLeft, "{", Qt::ShiftModifier}, shift + QByteArray::fromHex("002FF0")},
      {{Qt::Key_BracketRight, "]"}, QByteArray::fromHex("0030F0")},
      {{Qt::Key_Backslash, "\\"}, QByteArray::fromHex("0031F0")},
      {{Qt::Key_Colon, ":", Qt::ShiftModifier}, shift + QByteArray::fromHex("0033F0")},
      {{Qt::Key_Apostrophe, "'"}, QByteArray::fromHex("0034F0")},
      {{Qt::Key_AsciiTilde, "~", Qt::ShiftModifier}, shift + QByteArray::fromHex("0035F0")},
      {{Qt::Key_Comma, ","}, QByteArray::fromHex("0036F0")},
      {{Qt::Key_Greater, ">", Qt::ShiftModifier}, shift + QByteArray::fromHex("0037F0")},
      {{Qt::Key_Question, "?", Qt::ShiftModifier}, shift + QByteArray::fromHex("0038F0")},
      {{Qt::Key_F1, ""}, QByteArray::fromHex("003AF0")},
      {{Qt::Key_F12, ""}, QByteArray::fromHex("0045F0")},
      {{Qt::Key_Insert, ""}, QByteArray::fromHex("0049F0")},
      {{Qt::Key_Home, ""}, QByteArray::fromHex("004AF0")},
      {{Qt::Key_PageUp, ""}, QByteArray::fromHex("004BF0")},
      {{Qt::Key_Delete, "\x7f"}, QByteArray::fromHex("004CF0")},
      {{Qt::Key_End, ""}, QByteArray::fromHex("004DF0")},
      {{Qt::Key_PageDown, ""}, QByteArray::fromHex("004EF0")},
      {{Qt::Key_Right, ""}, QByteArray::fromHex("004FF0")},
      {{Qt::Key_Left, ""}, QByteArray::fromHex("0050F0")},
      {{Qt::Key_Down, ""}, QByteArray::fromHex("0051F0")},
      {{Qt::Key_Up, ""}, QByteArray::fromHex("0052F0")},
      {{Qt::Key_Control, ""}, QByteArray::fromHex("01E0F0")},
      {{Qt::Key_Shift, ""}, shift},
      {{Qt::Key_Alt, ""}, QByteArray::fromHex("04E2F0")},
  };
  for (const EncodingCase& c : cases) {
    Controls().lblTrack2Preamble->SetSequence(QString());
    Type(window, c.stroke);
    // Both sides are compared as spaced hex, so that a failure prints readable bytes.
    EXPECT_EQ(EncodeSequenceText(Preamble()).toHex(' '), c.encoding.toHex(' '))
        << "key " << QKeySequence(c.stroke.key).toString().toStdString() << ": "
        << Preamble().toStdString();
  }
}

TEST_F(KeyboardCaptureTest, OnScreenKeysAppendLikeTypedKeys) {
  TouchKeyboard* keyboard = Controls().TouchKeyboard1;
  const auto press = [&](const QString& label) {
    // ASSERT leaves only this lambda, which is enough to avoid using a null button.
    QPushButton* button = keyboard->Button(label);
    ASSERT_NE(button, nullptr) << label.toStdString();
    // A button that took the focus would move it within the main window at every click.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(button, Qt::LeftButton);
  };
  // Labels are clicked in order, and the results follow the notation of typed keys. In the last
  // case Shift is clicked twice and is still recorded once.
  const QList<std::pair<QStringList, QString>> cases = {
      {{"a"}, "a"},
      {{"Shift", "a"}, "<Shift>a"},
      {{"Shift", "/"}, "<Shift></>"},
      {{"/"}, "</>"},
      {{"Ctrl", "c"}, "<Ctrl><c>"},
      {{"Alt", "Tab"}, "<Alt><Tab>"},
      {{"Enter"}, "<Enter>"},
      {{"Space"}, "<Space>"},
      {{"Back"}, "<Back>"},
      {{"Esc", "F2", "F12"}, "<Esc><F2><F12>"},
      {{"Left", "Up", "Right", "Down"}, "<Left><Up><Right><Down>"},
      {{"7", "7"}, "77"},
      {{"Shift", "Shift", "b"}, "<Shift>b"},
  };
  for (const auto& [labels, appended] : cases) {
    Controls().lblTrack2Preamble->SetSequence(QString());
    for (const QString& label : labels) press(label);
    EXPECT_EQ(Preamble(), appended) << labels.join(' ').toStdString();
  }
  // The last case ended with "b" after Shift, so the key that used the modifier must also have
  // released its button.
  EXPECT_FALSE(keyboard->Button("Shift")->isChecked()) << "a modifier applies to one key";
}

TEST_F(KeyboardCaptureTest, TheCaptureEndsWithTheMainWindow) {
  // Destroys the main window, so from here on `window` must not be used.
  windows.reset();
  QLineEdit other;
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // A capture that outlived its window would swallow this key, and the line edit would stay empty.
  Type(other.windowHandle(), {Qt::Key_A, "a"});
  EXPECT_EQ(other.text(), "a");
}

TEST_F(KeyboardCaptureTest, OutsideTheRecordingAreaKeysAddNothingAndReachTheWindow) {
  // A letter by itself is recorded, as the tests above show. After the Menu key neither that key
  // nor the letter may be added.
  Type(window, {Qt::Key_Menu, ""});
  Type(window, {Qt::Key_A, "a"});
  EXPECT_EQ(Preamble(), "");
}

// What the key at each place appends and what that encodes to: the same on every layout, since
// the reader sends key positions and the computer's layout makes characters of them. Keys are
// evdev codes, pressed in order and held (a modifier first).
struct PlaceCase {
  // An initializer_list does not own its numbers. They live as long as the array of cases in the
  // test, so a case must not be copied out of it.
  std::initializer_list<uint32_t> keys;
  const char* appended;
  const char* encoding;
};

TEST_F(KeyboardCaptureTest, EveryKeyIsNamedByItsPlaceOnEveryLayout) {
  // The expected text is what a US board has at that place, whatever character the layout makes.
  // Evdev 21 types "z" on a German layout and still has to give "y" and 001CF0. Right-hand
  // modifiers are written and encoded like the left-hand ones: 54 and 97 give the same as 42 and
  // 29. The key at 86 gets a name but no usage, which leaves F0 alone.
  const PlaceCase cases[] = {
      {{30}, "a", "0004F0"},  // Hebrew ש
      {{21}, "y", "001CF0"},  // German z
      {{44}, "z", "001DF0"},  // German y
      {{16}, "q", "0014F0"},  // Hebrew "/"
      {{42, 30}, "<Shift>a", "02E1F0 0004F0"},
      {{11}, "0", "0027F0"},
      {{42, 2}, "<Shift><1>", "02E1F0 001EF0"},   // "!" on all three
      {{42, 8}, "<Shift><7>", "02E1F0 0024F0"},   // German "/"
      {{12}, "<->", "002DF0"},                    // German ß
      {{13}, "<=>", "002EF0"},                    // German dead acute
      {{26}, "<[>", "002FF0"},                    // German ü, Hebrew "]"
      {{27}, "<]>", "0030F0"},                    // German "+", Hebrew "["
      {{39}, "<;>", "0033F0"},                    // German ö, Hebrew ף
      {{40}, "<'>", "0034F0"},                    // German ä, Hebrew ","
      {{41}, "<`>", "0035F0"},                    // German dead circumflex, Hebrew ";"
      {{43}, "<\\>", "0031F0"},                   // German "#"
      {{51}, "<,>", "0036F0"},                    // Hebrew ת
      {{52}, "<.>", "0037F0"},                    // Hebrew ץ
      {{53}, "</>", "0038F0"},                    // German "-", Hebrew "."
      {{42, 53}, "<Shift></>", "02E1F0 0038F0"},  // German "_"
      {{86}, "<less>", "F0"},                     // the extra key of 105-key boards
      {{100}, "<Alt>", "04E2F0"},                 // right Alt: AltGr on German
      {{100, 16}, "<Alt>q", "04E2F0 0014F0"},     // German "@"
      {{100, 41}, "<Alt><`>", "04E2F0 0035F0"},   // German "′"
      {{29, 30}, "<Ctrl><a>", "01E0F0 0004F0"},
      {{97}, "<Ctrl>", "01E0F0"},
      {{54}, "<Shift>", "02E1F0"},
      {{28}, "<Enter>", "0028F0"},
      {{96}, "<Enter>", "0028F0"},  // keypad Enter
      {{57}, "<Space>", "002CF0"},
      {{1}, "<Esc>", "0029F0"},
      {{14}, "<Back>", "002AF0"},
      {{15}, "<Tab>", "002BF0"},
      {{59}, "<F1>", "003AF0"},
      {{88}, "<F12>", "0045F0"},
      {{110}, "<Ins>", "0049F0"},
      {{111}, "<Del>", "004CF0"},
      {{104}, "<PgUp>", "004BF0"},
      {{109}, "<PgDn>", "004EF0"},
      {{103}, "<Up>", "0052F0"},
  };
  for (const char* layout : {"us", "de", "il"}) {
    XKeyboard keyboard(layout);
    // Without a valid layout the keys would prove nothing, so the test stops here.
    ASSERT_TRUE(keyboard.IsValid()) << layout;
    for (const PlaceCase& c : cases) {
      Controls().lblTrack2Preamble->SetSequence(QString());
      keyboard.Type(window, c.keys);
      // The last code is the key being named, with held modifiers before it: {42, 53} is reported
      // as evdev 53.
      const QString what =
          QStringLiteral("%1 layout, evdev %2").arg(layout).arg(*std::prev(c.keys.end()));
      EXPECT_EQ(Preamble(), QString::fromUtf8(c.appended)) << what.toStdString();
      // fromHex skips the space in the table's text and toHex(' ') spaces both sides alike, so
      // only the bytes matter.
      EXPECT_EQ(EncodeSequenceText(Preamble()).toHex(' '),
                QByteArray::fromHex(c.encoding).toHex(' '))
          << what.toStdString();
    }
  }
}

TEST_F(KeyboardCaptureTest, AKeyTheReaderLacksIsNamedSoThatTheHintShowsIt) {
  XKeyboard keyboard("de");
  keyboard.Type(window, {86});
  EXPECT_EQ(Preamble(), "<less>");
  // Since "<less>" encodes to no usage, the hint is expected to point it out by the name that was
  // recorded.
  EXPECT_TRUE(Controls().lblBudgetHint->text().contains("<less>"))
      << Controls().lblBudgetHint->text().toStdString();
}

// With the desktop program's own dialogs and message boxes.
class DialogKeysTest : public KeyboardCaptureTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp starts the program. The dialog parent can only follow it, because
    // Main() does not exist earlier.
    window_user = &qt_ui;
    KeyboardCaptureTest::SetUp();
    qt_ui.SetDialogParent(&Main());
    // Looks the form up on each call instead of keeping a pointer to it.
    qt_ui.SetStatusForm([this] { return windows->StatusForm.get(); });
  }
  QtUserInterface qt_ui;
};

// A window the program opens, and the keys the user types into it, the last one closing it.
struct DialogCase {
  const char* what;
  // Opens the window and comes back when it has closed, which is why the last stroke has to close
  // it.
  std::function<void(TfrmSettings&)> open;
  QList<KeyStroke> strokes;
};

TEST_F(DialogKeysTest, KeysTypedIntoTheProgramsDialogsAreNotCaptured) {
  const KeyStroke enter{Qt::Key_Return, "\r"};
  // In Save As, Ctrl+A selects whatever name is proposed, so that "typed" replaces it instead of
  // being added to it.
  const QList<DialogCase> cases = {
      {"a name typed into Save As",
       [](TfrmSettings& main) { main.Controls().SaveAs1->trigger(); },
       {{Qt::Key_A, "\x01", Qt::ControlModifier},
        {Qt::Key_T, "t"},
        {Qt::Key_Y, "y"},
        {Qt::Key_P, "p"},
        {Qt::Key_E, "e"},
        {Qt::Key_D, "d"},
        enter}},
      {"the Enter that answers a message box",
       [](TfrmSettings& main) {
         main.PredefinedSetup1Click();
         main.BitBtn1Click();  // no fixed setup chosen
         // Goes back to the custom setup, so that the next case starts from the same state as this
         // one.
         main.Custom1Click();
       },
       {enter}},
      {"keys typed into the About window",
       [](TfrmSettings& main) { main.Controls().About1->trigger(); },
       {{Qt::Key_X, "x"}, {Qt::Key_Escape, "\x1b"}}},
  };
  for (const DialogCase& c : cases) {
    // Has to exist before the window opens: the open call does not return until the strokes typed
    // from here have closed the dialog.
    const WhenShown<QDialog> user([&](QDialog& dialog) {
      for (const KeyStroke& stroke : c.strokes) Type(dialog.windowHandle(), stroke);
    });
    c.open(Main());
    // Exactly one dialog must have appeared; with none, the empty sequences below would prove
    // nothing.
    EXPECT_EQ(user.acted, 1) << c.what;
    // Nothing is emptied between cases here, so a key leaked in an earlier case would also fail
    // the later ones.
    EXPECT_EQ(Preamble(), "") << c.what;
    EXPECT_EQ(Controls().lblTrack2Postamble->text(), "") << c.what;
  }
  // Shows that the keys arrived in the dialog and were not merely lost, which would leave the
  // sequences empty as well. The extension was not typed.
  EXPECT_TRUE(QFile::exists(QDir(WorkingFolder()).filePath("typed.stp")))
      << "the name reached the file dialog, which opens in the working folder";
  EXPECT_FALSE(windows->frmAbout->isVisible()) << "Esc reached the About window";

  // Keys that a spin box of the main window takes are not recorded.
  Controls().seMaxChars->setFocus();
  // With the old value selected, the "2" replaces it, so the text can be compared exactly.
  Controls().seMaxChars->selectAll();
  Type(window, {Qt::Key_2, "2"});
  EXPECT_EQ(Controls().seMaxChars->text(), "2");
  EXPECT_EQ(Preamble(), "");
}

TEST(KeyNamesTest, APlatformNameIsCutTo19Characters) {
  // The event carries no text and no native codes, so only the Qt key is there to take a name
  // from.
  const QKeyEvent long_name(QEvent::KeyPress, Qt::Key_MediaTogglePlayPause, Qt::NoModifier);
  const QString platform_name =
      QKeySequence(Qt::Key_MediaTogglePlayPause).toString(QKeySequence::NativeText);
  // With a name no longer than the limit, left() would return it whole and the cut would go
  // untested.
  ASSERT_GT(platform_name.size(), kMaxKeyNameLength);
  EXPECT_EQ(PressedKeyName(long_name), platform_name.left(kMaxKeyNameLength));
}

}  // namespace
