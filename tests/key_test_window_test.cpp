/*
 * Drives the window that shows typed keys in a memo, and its switch that checks a swipe against
 * the setup in the main window. Most tests open it with the Test command, which runs events before
 * it returns, so WhileTestWindowShows queues the test's steps on a timer that fires inside the
 * command. A few use ShowOwnWindow instead, where the window has to name the keys itself.
 * TestKeys() picks the window in use, and the other helpers go through it.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <functional>

#include "testkeys/tstkeys.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/key_typing.h"
#include "tests/support/qt_printers.h"

namespace {

class KeyTestWindowTest : public GuiFixture {
 protected:
  void SetUp() override {
    // The base has to be set up first. An ASSERT inside StartShown leaves only that function, so
    // the wrapper is needed to stop here as well.
    GuiFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartShown());
  }

  // Once ShowOwnWindow has run, this returns the own window for the rest of the test, and with it
  // Memo, MemoText, Type and ShownLines switch over too.
  TformTestKeys& TestKeys() { return own_window != nullptr ? *own_window : *windows->formTestKeys; }
  // A key test window of its own, which no keyboard capture feeds, shown in place of the run's.
  void ShowOwnWindow() {
    own_window = std::make_unique<TformTestKeys>();
    own_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(own_window.get()));
  }
  QPlainTextEdit* Memo() { return TestKeys().Memo1(); }
  QString MemoText() { return Memo()->toPlainText(); }

  // Runs the Test command; `while_shown` runs inside it, then Close is pressed unless the window
  // was closed already.
  void WhileTestWindowShows(const std::function<void()>& while_shown) {
    // A zero timer fires as soon as events are processed, which happens within trigger() below.
    // Capturing by reference is fine because the lambda runs before this function returns.
    QTimer::singleShot(0, &Main(), [&] {
      ran = true;
      // Both are noted now because they have changed back by the time trigger() returns.
      shown = TestKeys().isVisible();
      main_disabled = !Main().isEnabled();
      while_shown();
      if (TestKeys().isVisible()) QTest::mousePress(TestKeys().btnExit(), Qt::LeftButton);
    });
    Controls().Test1->trigger();
    // Fails if the command came back without processing events, in which case none of the steps
    // ran.
    ASSERT_TRUE(ran);
  }

  // Needs a shown window, as windowHandle() is null before the native window exists. The leading
  // :: reaches the free function that this member hides.
  void Type(const KeyStroke& stroke) { ::Type(TestKeys().windowHandle(), stroke); }

  // Lines as the memo shows them, counted by moving down through them.
  int ShownLines() {
    // Down moves by lines as laid out, so a wrapped line counts as several, unlike a count of text
    // blocks.
    QTextCursor cursor(Memo()->document());
    int lines = MemoText().isEmpty() ? 0 : 1;
    while (cursor.movePosition(QTextCursor::Down)) ++lines;
    // A block's length includes its separator, so 1 means an empty last line. "<Enter>\n" is laid
    // out as two lines and counts as one.
    if (Memo()->document()->lastBlock().length() <= 1 && lines > 0) --lines;
    return lines;
  }

  std::unique_ptr<TformTestKeys> own_window;
  // Noted by WhileTestWindowShows while the command runs, for checks after it has returned.
  bool ran = false;
  bool shown = false;
  bool main_disabled = false;
};

const KeyStroke kQuestion{Qt::Key_Question, "?", Qt::ShiftModifier};

TEST_F(KeyTestWindowTest, TheTestCommandShowsTheWindowWithTheMainWindowDisabled) {
  WhileTestWindowShows([] {});
  EXPECT_TRUE(shown);
  EXPECT_TRUE(main_disabled);
  EXPECT_FALSE(TestKeys().isVisible());
  EXPECT_TRUE(Main().isEnabled());
  // Activation arrives from the window system later, so it is waited for before the focus is
  // checked.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&Main()));
  EXPECT_EQ(Main().focusWidget(), Controls().rbTr2Preamble) << "the focus went back where it was";
}

TEST_F(KeyTestWindowTest, EveryTypedKeyShowsInTheMemoOnceAndTheSequencesStayAsTheyWere) {
  // A sequence that already holds text shows both kinds of damage: a key added to it and a key
  // that replaced it.
  Controls().lblTrack2Preamble->SetSequence("<F1>");
  WhileTestWindowShows([&] {
    Type({Qt::Key_A, "a"});
    Type(kQuestion);
    Type({Qt::Key_Return, "\r"});
    Type({Qt::Key_F2, ""});
    Type({Qt::Key_Backspace, "\b"});
    // The second press comes without a release, as from a held key, and must not add another "b".
    QTest::keyPress(TestKeys().windowHandle(), Qt::Key_B);
    QTest::keyPress(TestKeys().windowHandle(), Qt::Key_B);
    QTest::keyRelease(TestKeys().windowHandle(), Qt::Key_B);
    // Backspace is written as a name and deletes nothing, and "?" appears as Shift and the key
    // that carries it.
    EXPECT_EQ(MemoText(), "a<Shift></><Enter>\n<F2><Back>b");
  });
  EXPECT_EQ(Controls().lblTrack2Preamble->text(), "<F1>");
  EXPECT_EQ(Controls().lblTrack2Postamble->text(), "");
}

TEST_F(KeyTestWindowTest, TheWindowShowsTheKeysWhateverHasTheFocusInTheMainWindow) {
  // Moves the focus from the radio button to a spin box, which would otherwise take keys itself.
  QTest::mouseClick(Controls().seMaxChars, Qt::LeftButton);
  ASSERT_NE(Main().focusWidget(), Controls().rbTr2Preamble);
  WhileTestWindowShows([&] {
    Type({Qt::Key_A, "a"});
    Type({Qt::Key_F5, ""});
    EXPECT_EQ(MemoText(), "a<F5>");
  });
  // F5 is a shortcut of the main window that switches away from this panel, so the panel still
  // showing means the key stayed in the test window.
  EXPECT_TRUE(Controls().Panel1->isVisible()) << "F5 reached the main window";
}

TEST_F(KeyTestWindowTest, WithoutTheCaptureTheWindowShowsTheKeysItself) {
  ShowOwnWindow();
  Type({Qt::Key_A, "a"});
  Type(kQuestion);
  Type({Qt::Key_Return, "\r"});
  Type({Qt::Key_Tab, "\t"});
  QTest::keyPress(TestKeys().windowHandle(), Qt::Key_B);
  // The last argument marks this press as auto-repeat, so "b" must appear only once.
  QTest::simulateEvent(TestKeys().windowHandle(), true, Qt::Key_B, Qt::NoModifier, "b", true);
  // Here "?" stays a character after <Shift>, whereas through the capture the same stroke gives
  // "<Shift></>".
  EXPECT_EQ(MemoText(), "a<Shift>?<Enter>\n<Tab>b");
}

TEST_F(KeyTestWindowTest, EachOpeningStartsEmpty) {
  WhileTestWindowShows([&] { Type({Qt::Key_A, "a"}); });
  // Closing leaves the text in the memo; it is the next opening that empties it.
  EXPECT_EQ(MemoText(), "a");
  WhileTestWindowShows([&] { EXPECT_EQ(MemoText(), ""); });
}

TEST_F(KeyTestWindowTest, ClearEmptiesTheMemo) {
  WhileTestWindowShows([&] {
    Type({Qt::Key_A, "a"});
    QTest::mouseClick(TestKeys().btnClr(), Qt::LeftButton);
    EXPECT_EQ(MemoText(), "");
    EXPECT_TRUE(TestKeys().isVisible());
  });
}

TEST_F(KeyTestWindowTest, AnyMouseButtonPressedOnCloseClosesTheWindow) {
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    bool closed_on_press = false;
    WhileTestWindowShows([&] {
      QTest::mousePress(TestKeys().btnExit(), button);
      // Read before the helper's own press on Close, which would hide a button that did nothing.
      closed_on_press = !TestKeys().isVisible();
    });
    EXPECT_TRUE(closed_on_press) << "button " << button;
    EXPECT_TRUE(Main().isEnabled());
  }
}

TEST_F(KeyTestWindowTest, TheMemoEmptiesWhenItWouldShowMoreThanTwentyLines) {
  ShowOwnWindow();
  // Each Enter ends its line; the empty line after the last one does not count.
  for (int line = 1; line <= 20; ++line) Type({Qt::Key_Return, "\r"});
  // Twenty Enters leave the cursor on an empty 21st line, which ShownLines leaves out.
  EXPECT_EQ(ShownLines(), 20);
  EXPECT_EQ(MemoText().count("<Enter>"), 20);
  Type({Qt::Key_A, "a"});
  EXPECT_EQ(MemoText(), "") << "a 21st line";
}

TEST_F(KeyTestWindowTest, WrappedLinesCountTowardsTheTwentyLines) {
  WhileTestWindowShows([&] {
    int lines_before = 0;
    int presses = 0;
    // The memo is empty at the start as well, so the first pass is let in by the press count;
    // after that an empty memo ends the loop.
    while (!MemoText().isEmpty() || presses == 0) {
      // Taken before the key, since the key that empties the memo leaves nothing to count.
      lines_before = ShownLines();
      Type({Qt::Key_Return, "\r"});
      ++presses;
      // Keeps a memo that never empties from looping forever. ASSERT leaves only this lambda, so
      // the helper still closes the window.
      ASSERT_LT(presses, 1000) << "the memo never emptied";
      EXPECT_LE(ShownLines(), 20);
    }
    EXPECT_EQ(lines_before, 20) << "emptied by the key that began a 21st line";
    EXPECT_GT(presses, 20) << "wrapped lines, no line breaks";
  });
}

// The memo keeps at most 20 lines; each of them shows, none scrolled out of view.
TEST_F(KeyTestWindowTest, AllTwentyLinesTheMemoKeepsShowAtOnce) {
  // Both cases come to 20 lines: twenty ended lines with an empty one after them, or nineteen
  // ended lines and an unended "a".
  const struct {
    const char* what;
    int enters;
    QString last_line;
  } cases[] = {{"twenty swipes, each ended by Enter", 20, ""},
               {"nineteen lines and a twentieth", 19, "a"}};
  WhileTestWindowShows([&] {
    for (const auto& c : cases) {
      // Removes the previous case's 20 lines, which would otherwise count towards the limit.
      QTest::mouseClick(TestKeys().btnClr(), Qt::LeftButton);
      for (int line = 0; line < c.enters; ++line) Type({Qt::Key_Return, "\r"});
      if (!c.last_line.isEmpty()) Type({Qt::Key_A, c.last_line});
      // The loop below steps through 20 blocks, so it relies on this count.
      ASSERT_EQ(ShownLines(), 20) << c.what;
      const int height = Memo()->viewport()->height();
      QTextBlock block = Memo()->document()->begin();
      for (int line = 1; line <= 20; ++line, block = block.next()) {
        // cursorRect is relative to the viewport, so a line scrolled off the top has a negative
        // top.
        const QRect place = Memo()->cursorRect(QTextCursor(block));
        EXPECT_TRUE(place.top() >= 0 && place.bottom() < height)
            << c.what << ": line " << line << " at " << place.top() << ".." << place.bottom()
            << " of " << height;
      }
    }
  });
}

}  // namespace

namespace {

// Keys fed as the capture receives them from a reader: a card of twelve digits between the
// preamble and the postamble.
void SwipeCard(const std::function<void(const KeyStroke&)>& type, bool with_enter) {
  type({Qt::Key_F2, ""});
  // The key codes of the digits are consecutive, so '4' becomes Key_0 + 4 with the text "4". The
  // QByteArray leaves out the NUL that looping over a bare literal would include.
  for (const char digit : QByteArray("458012345678"))
    type({static_cast<Qt::Key>(Qt::Key_0 + (digit - '0')), QString(QChar::fromLatin1(digit))});
  if (with_enter) type({Qt::Key_Return, "\r"});
}

TEST_F(KeyTestWindowTest, TheSwitchChecksEachSwipeAgainstTheSetupAndTheMemoStaysAsItWas) {
  Controls().lblTrack2Preamble->SetSequence("<F2>");
  Controls().lblTrack2Postamble->SetSequence("<Enter>");
  // The card's twelve digits meet this minimum; the single digit of the last swipe does not.
  Controls().seMinChars->setValue(10);
  WhileTestWindowShows([&] {
    // SwipeCard is a free function and cannot call the fixture's protected Type, so it is handed
    // over.
    const auto type = [&](const KeyStroke& stroke) { Type(stroke); };
    EXPECT_FALSE(TestKeys().cbCheckSwipe()->isChecked()) << "off by default";
    SwipeCard(type, true);
    EXPECT_EQ(TestKeys().lblSwipeCheck()->text(), "") << "nothing is checked while it is off";

    TestKeys().cbCheckSwipe()->click();
    // Removes the unchecked swipe, so that the memo text compared below is that of one swipe.
    TestKeys().btnClrClick();
    SwipeCard(type, true);
    EXPECT_EQ(TestKeys().lblSwipeCheck()->text(), u"✔ Preamble   ✔ Data   ✔ Postamble"_qs)
        << "the postamble ended the swipe";
    EXPECT_FALSE(TestKeys().SwipePause().isActive());
    EXPECT_EQ(MemoText(), "<F2>458012345678<Enter>\n");

    SwipeCard(type, false);
    ASSERT_TRUE(TestKeys().SwipePause().isActive()) << "a swipe without its postamble waits";
    EXPECT_EQ(TestKeys().SwipePause().interval(), 500);
    // Called directly, so the test does not have to sit out the 500 ms.
    TestKeys().SwipePauseEnded();
    EXPECT_EQ(TestKeys().lblSwipeCheck()->text(),
              u"✔ Preamble   ✔ Data   ✘ Postamble: expected <Enter>, nothing came"_qs);

    // Each part is judged by itself: a wrong preamble and one character of data still leave the
    // right Enter counted as the postamble.
    Type({Qt::Key_F3, ""});
    Type({Qt::Key_1, "1"});
    Type({Qt::Key_Return, "\r"});
    EXPECT_EQ(TestKeys().lblSwipeCheck()->text(),
              u"✘ Preamble: expected <F2>, came <F3>   ✘ Data: 1 characters came, at least 10 "
              u"expected   ✔ Postamble"_qs);
    // The second swipe had no Enter, so the third continues on its line, and the results of the
    // check never enter the memo.
    EXPECT_EQ(MemoText(), "<F2>458012345678<Enter>\n<F2>458012345678<F3>1<Enter>\n");
  });
}

TEST_F(KeyTestWindowTest, AShiftedKeyIsCheckedWithItsShift) {
  Controls().lblTrack2Preamble->SetSequence("A");
  Controls().lblTrack2Postamble->SetSequence("<Tab>");
  WhileTestWindowShows([&] {
    TestKeys().cbCheckSwipe()->click();
    // Elsewhere this stroke is written as "<Shift>a", yet it has to match a preamble set as "A".
    Type({Qt::Key_A, "A", Qt::ShiftModifier});
    Type({Qt::Key_4, "4"});
    Type({Qt::Key_Tab, "\t"});
    EXPECT_EQ(TestKeys().lblSwipeCheck()->text(), u"✔ Preamble   ✔ Data   ✔ Postamble"_qs);
  });
}

}  // namespace
