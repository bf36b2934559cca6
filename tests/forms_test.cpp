// The window layouts: every control under its name and kind, with the texts, states and ranges the
// windows start with, and the radio-group semantics the main window relies on.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "app/about_window.h"
#include "app/radio_group.h"
#include "app/status.h"
#include "testkeys/tstkeys.h"
#include "ui_settings.h"

namespace {

// The text a control shows: a group box's or menu's title, otherwise its text.
QString Caption(const QObject* object) {
  // A property that the class does not have gives an invalid QVariant. An empty title is still
  // valid, so a box without a caption reports "" and does not fall through to its text.
  const QVariant title = object->property("title");
  return title.isValid() ? title.toString() : object->property("text").toString();
}

// Lists a menu's entries in order, with "-" for a separator. A submenu hangs on an action of its
// own, so it is named by its menu: File1 in the menu bar is a QMenu, while Custom1 beside it is a
// plain action.
QStringList ActionNames(const QWidget* widget) {
  QStringList names;
  for (const QAction* action : widget->actions()) {
    if (action->isSeparator()) {
      names << "-";
    } else {
      names << (action->menu() != nullptr ? action->menu()->objectName() : action->objectName());
    }
  }
  return names;
}

// Each test gets a fresh window. The form holds plain pointers to controls that belong to the
// window and are gone when it is.
class SettingsForm : public ::testing::Test {
 protected:
  void SetUp() override { form.setupUi(&window); }

  // Records a failure and returns null for an unknown name, because an ASSERT cannot be used in a
  // function that returns a value. Callers check for null and go on, so one run reports every
  // wrong name.
  QObject* Find(const char* name) {
    QObject* object = window.findChild<QObject*>(QString::fromLatin1(name));
    EXPECT_NE(object, nullptr) << name;
    return object;
  }
  // Null as well for an object that is no widget, such as a menu command.
  QWidget* Widget(const char* name) { return qobject_cast<QWidget*>(Find(name)); }

  QMainWindow window;
  Ui::TfrmSettings form;
};

// Kinds are tested by inheritance, so a control may be promoted to a class of our own.
TEST_F(SettingsForm, EveryControlHasItsNameAndKind) {
  // The kinds are class names looked up along the chain of base classes. The Track 2 labels have a
  // SetSequence method that QLabel lacks, and still pass as QLabel.
  const struct {
    const char* name;
    const char* kind;
  } kControls[] = {
      {"Panel1", "QFrame"},
      {"FixedPanel2", "QFrame"},
      {"GroupBox2", "QGroupBox"},
      {"GroupBox1", "QGroupBox"},
      {"GroupBox4", "QGroupBox"},
      {"GroupBox3", "QGroupBox"},
      {"cbTrack1", "QCheckBox"},
      {"cbTrack2", "QCheckBox"},
      {"cbTrack3", "QCheckBox"},
      {"cbAAMVA", "QCheckBox"},
      {"cbTransmCheckSum", "QCheckBox"},
      {"cbBF_SpecialCheckSumMode", "QCheckBox"},
      {"StaticText4", "QLabel"},
      {"StaticText3", "QLabel"},
      {"Label1", "QLabel"},
      {"Label8", "QLabel"},
      {"seMinChars", "QSpinBox"},
      {"seMaxChars", "QSpinBox"},
      {"seFromPos", "QSpinBox"},
      {"seNumofCharsToSend", "QSpinBox"},
      {"rbTr2Preamble", "QRadioButton"},
      {"rbTr2Postamble", "QRadioButton"},
      {"ScrollBox1", "QScrollArea"},
      {"ScrollBox2", "QScrollArea"},
      {"lblTrack2Preamble", "QLabel"},
      {"lblTrack2Postamble", "QLabel"},
      {"btnDelete", "QPushButton"},
      {"Label2", "QLabel"},
      {"Label3", "QLabel"},
      {"Label5", "QLabel"},
      {"Label7", "QLabel"},
      {"edTrack1Preamble", "QLineEdit"},
      {"edTrack1Postamble", "QLineEdit"},
      {"edTrack3Preamble", "QLineEdit"},
      {"edTrack3Postamble", "QLineEdit"},
      {"TouchKeyboard1", "TouchKeyboard"},
      {"rgKeySource", "QGroupBox"},
      {"rgKeySourceNone", "QRadioButton"},
      {"rgKeySourceCtrl", "QRadioButton"},
      {"rgKeySourceShift", "QRadioButton"},
      {"rgKeySourceAlt", "QRadioButton"},
      {"Label4", "QLabel"},
      {"ListBoxKeys", "QListWidget"},
      {"btnAddKey", "QPushButton"},
      {"DevListBox", "QListWidget"},
      {"SetupRadioGroup", "QGroupBox"},
      {"BitBtn1", "QPushButton"},
      {"Button1", "QPushButton"},
      {"StatusBar1", "QStatusBar"},
      {"MainMenu1", "QMenuBar"},
      {"File1", "QMenu"},
      {"Help1", "QMenu"},
      {"New1", "QAction"},
      {"Open1", "QAction"},
      {"Save1", "QAction"},
      {"SaveAs1", "QAction"},
      {"Exit1", "QAction"},
      {"Custom1", "QAction"},
      {"PredefinedSetup1", "QAction"},
      {"Test1", "QAction"},
      {"About1", "QAction"},
  };
  for (const auto& control : kControls) {
    const QObject* object = Find(control.name);
    if (object != nullptr) {
      EXPECT_TRUE(object->inherits(control.kind))
          << control.name << " is a " << object->metaObject()->className();
    }
  }
  // QMainWindow makes an empty menu bar when asked for one it does not have. Comparing pointers
  // proves that the designed bar is the one in use and not merely a child of the window.
  EXPECT_EQ(window.menuBar(), form.MainMenu1);
  EXPECT_EQ(window.statusBar(), form.StatusBar1);
}

// Captions are compared as stored, with the ampersands that mark shortcut letters and the spaces
// at the end.
TEST_F(SettingsForm, CaptionsAreExact) {
  const struct {
    const char* name;
    QString caption;
  } kCaptions[] = {
      {"GroupBox2", "Tracks Setup"},
      {"cbTrack1", "ISO Track 1"},
      {"cbTrack2", "ISO Track 2"},
      {"cbTrack3", "ISO Track 3"},
      {"cbAAMVA", "AAMVA (Driver's License)"},
      {"GroupBox1", "General Parameters"},
      {"cbTransmCheckSum", "Add CHECKSUM to data"},
      {"cbBF_SpecialCheckSumMode", "BF Special Checksum Mode"},
      {"GroupBox4", "Track 2 data format"},
      {"StaticText4", "Min Characters Allowed in Track 2: "},
      {"StaticText3", "Max Characters Allowed in Track 2: "},
      {"Label1", "Send from position:"},
      {"Label8", "Number of characters to send:"},
      // A doubled ampersand shows as one.
      {"GroupBox3", "Preamble && Postamble Strings"},
      {"rbTr2Preamble", "Track 2 Preamble:"},
      {"rbTr2Postamble", "Track 2 Postamble:"},
      {"lblTrack2Preamble", "lblTrack2Preamble"},
      {"lblTrack2Postamble", "lblTrack2Postamble"},
      {"btnDelete", "<-Delete"},
      {"Label2", "Track 1 Preamble:"},
      {"Label3", "Track 1 Postamble:"},
      {"Label5", "Track 3 Preamble:"},
      {"Label7", "Track 3 Postamble:"},
      {"rgKeySourceNone", "None"},
      {"rgKeySourceCtrl", "Ctrl"},
      {"rgKeySourceShift", "Shift"},
      {"rgKeySourceAlt", "Alt"},
      {"Label4", "+"},
      {"btnAddKey", "Add key"},
      {"SetupRadioGroup", "Select Reader Setup - בחר את ההגדרה המתאימה"},
      {"BitBtn1", "Program Orvel USB Kardivo III"},
      {"Button1", "Read"},
      {"File1", "&File"},
      {"New1", "&New"},
      {"Open1", "&Open"},
      {"Save1", "&Save"},
      {"SaveAs1", "Save &As..."},
      {"Exit1", "E&xit"},
      {"Custom1", "&Custom Setup"},
      {"PredefinedSetup1", "F&ixed Setup"},
      {"Test1", "&Test"},
      {"Help1", "&About"},
      {"About1", "&About..."},
  };
  for (const auto& control : kCaptions) {
    const QObject* object = Find(control.name);
    if (object != nullptr) {
      EXPECT_EQ(Caption(object), control.caption) << control.name;
    }
  }
  EXPECT_EQ(window.windowTitle(), "USB Kardivo II Setup Utility");
  EXPECT_TRUE(form.BitBtn1->font().bold());
  // A font from a style sheet is applied when a widget is polished, which normally waits until it
  // is shown. This window never is, so it is asked for here.
  form.Label4->ensurePolished();
  // pixelSize() gives -1 for a font sized in points, so this checks the unit along with the
  // number.
  EXPECT_EQ(form.Label4->font().pixelSize(), 32);
}

TEST_F(SettingsForm, MenusHoldTheirCommandsInOrderWithShortcuts) {
  EXPECT_EQ(ActionNames(form.MainMenu1),
            QStringList({"File1", "Custom1", "PredefinedSetup1", "Test1", "Help1"}));
  EXPECT_EQ(ActionNames(form.File1),
            QStringList({"New1", "Open1", "-", "Save1", "SaveAs1", "-", "Exit1"}));
  EXPECT_EQ(ActionNames(form.Help1), QStringList({"About1"}));

  // An empty sequence means no shortcut. Those commands are listed too, so a shortcut added by
  // accident fails the test.
  const struct {
    QAction* action;
    QKeySequence shortcut;
  } kShortcuts[] = {
      {form.New1, QKeySequence(Qt::CTRL | Qt::Key_N)},
      {form.Open1, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {form.Save1, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {form.SaveAs1, QKeySequence()},
      {form.Exit1, QKeySequence()},
      {form.Custom1, QKeySequence()},
      {form.PredefinedSetup1, QKeySequence(Qt::Key_F5)},
      {form.Test1, QKeySequence()},
      {form.About1, QKeySequence()},
  };
  for (const auto& entry : kShortcuts) {
    EXPECT_EQ(entry.action->shortcut(), entry.shortcut) << entry.action->objectName().toStdString();
  }
}

TEST_F(SettingsForm, ControlsStartHiddenDisabledOrCheckedAsDesigned) {
  // isHidden() tells whether a control was hidden itself, while isVisible() would be false
  // throughout, as the window is not shown. isEnabled() also takes in the parents, so a disabled
  // panel would show up in its controls.
  const struct {
    const char* name;
    bool hidden;
    bool enabled;
  } kStates[] = {
      {"Panel1", false, true},
      {"FixedPanel2", true, true},
      {"cbTrack1", false, false},
      {"cbTrack2", false, true},
      {"cbTrack3", false, false},
      {"cbAAMVA", false, false},
      {"cbTransmCheckSum", false, true},
      {"cbBF_SpecialCheckSumMode", false, true},
      {"Label2", true, true},
      {"Label3", true, true},
      {"Label5", true, true},
      {"Label7", true, true},
      {"edTrack1Preamble", true, false},
      {"edTrack1Postamble", true, false},
      {"edTrack3Preamble", true, false},
      {"edTrack3Postamble", true, false},
      {"DevListBox", true, true},
      {"Button1", true, true},
      {"BitBtn1", false, true},
      {"ListBoxKeys", false, true},
  };
  for (const auto& control : kStates) {
    const QWidget* widget = Widget(control.name);
    // Find has already recorded the failure.
    if (widget == nullptr) continue;
    EXPECT_EQ(widget->isHidden(), control.hidden) << control.name;
    EXPECT_EQ(widget->isEnabled(), control.enabled) << control.name;
  }

  const struct {
    const char* name;
    bool checked;
  } kChecks[] = {
      {"cbTrack1", false},     {"cbTrack2", true},          {"cbTrack3", false},
      {"cbAAMVA", false},      {"cbTransmCheckSum", false}, {"cbBF_SpecialCheckSumMode", false},
      {"rbTr2Preamble", true}, {"rbTr2Postamble", false},   {"rgKeySourceNone", true},
  };
  for (const auto& control : kChecks) {
    // QAbstractButton is the common base of check boxes and radio buttons, so one table serves
    // both.
    const auto* button = qobject_cast<const QAbstractButton*>(Find(control.name));
    if (button != nullptr) {
      EXPECT_EQ(button->isChecked(), control.checked) << control.name;
    }
  }
}

TEST_F(SettingsForm, SpinBoxesHoldTheTrackTwoRange) {
  // The starting values describe the widest choice: between 1 and 37 characters allowed, sent from
  // position 1 and 37 in number.
  const struct {
    QSpinBox* box;
    int value;
  } kSpins[] = {
      {form.seMinChars, 1},
      {form.seMaxChars, 37},
      {form.seFromPos, 1},
      {form.seNumofCharsToSend, 37},
  };
  for (const auto& spin : kSpins) {
    // A spin box forces what it is given into its range: with these limits setValue(40) would
    // leave 37, without an error.
    EXPECT_EQ(spin.box->minimum(), 1) << spin.box->objectName().toStdString();
    EXPECT_EQ(spin.box->maximum(), 37) << spin.box->objectName().toStdString();
    EXPECT_EQ(spin.box->value(), spin.value) << spin.box->objectName().toStdString();
  }
}

TEST_F(SettingsForm, KeyListHoldsTheNinetyTwoKeysInOrder) {
  // Seven rows of eight make 56 named keys; the 26 letters and 10 digits added below bring them to
  // 92.
  QStringList expected = {"Esc",  "F1",   "F2",     "F3",  "F4",   "F5",    "F6",     "F7",
                          "F8",   "F9",   "F10",    "F11", "F12",  "Pause", "Insert", "Home",
                          "PgUp", "PgDn", "Delete", "End", "Left", "Right", "Up",     "Down",
                          "`",    "~",    "[",      "{",   "]",    "}",     ";",      ":",
                          "'",    "\"",   ",",      "<",   ".",    ">",     "/",      "?",
                          "!",    "@",    "#",      "$",   "%",    "^",     "&",      "*",
                          "(",    ")",    "-",      "_",   "=",    "+",     "\\",     "|"};
  // Letters follow the rows of a keyboard, not the alphabet, and 0 comes after 9. Code that finds
  // a key by its row depends on this order.
  for (const QChar key : QStringLiteral("qwertyuiopasdfghjklzxcvbnm1234567890")) expected << key;
  // Guards the expected list itself, so a slip in the table above is not taken for a fault of the
  // form.
  ASSERT_EQ(expected.size(), 92);

  QStringList items;
  for (int row = 0; row < form.ListBoxKeys->count(); ++row)
    items << form.ListBoxKeys->item(row)->text();
  // Compared as whole lists, so a key that is absent, doubled or out of place fails alike.
  EXPECT_EQ(items, expected);
  EXPECT_EQ(form.ListBoxKeys->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(SettingsForm, FixedSetupsAreTheElevenItemsNoneChosen) {
  const QStringList expected = {"1. MCR Data + Enter",
                                "2. MCR Data without Enter",
                                "3. Macabbi/Clicks - קופת חולים/קליקס/מכבי",
                                "4. Analiza/Yarpa - אנליזה/ירפא/בתי מרקחת",
                                "5. BF + ?/NetPOS",
                                "6. Hashavshevet - חשבשבת",
                                "7. Tranzila - טרנזילה",
                                "8. IBM קופה רושמת",
                                "9. ? + MCR Data",
                                "10. NIKUV - ניקוב",
                                "11. ISUMIM - א.ח יישומים"};
  // The wrapper is built on the group box from the form and finds the radio buttons inside it.
  RadioGroup setups(form.SetupRadioGroup);
  // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
  ASSERT_EQ(setups.Count(), expected.size());
  for (int i = 0; i < setups.Count(); ++i) {
    // Object names count from one and indexes from zero: index 0 is SetupItem1, index 10 is
    // SetupItem11.
    EXPECT_EQ(setups.Item(i)->objectName(), QString("SetupItem%1").arg(i + 1));
    EXPECT_EQ(setups.Item(i)->text(), expected[i]);
  }
  // -1 stands for no choice, which is how the window starts: no fixed setup is picked until the
  // user does so.
  EXPECT_EQ(setups.ItemIndex(), -1);
  // Several captions hold Hebrew, yet the box itself must keep its buttons on the left.
  EXPECT_EQ(form.SetupRadioGroup->layoutDirection(), Qt::LeftToRight);
}

TEST_F(SettingsForm, TrackTwoLabelsScrollSidewaysAsTheyGrow) {
  // The scroll bar gets its range from the layout, which needs a window that is shown.
  window.show();
  QScrollBar* bar = form.ScrollBox1->horizontalScrollBar();
  form.lblTrack2Preamble->SetSequence("<Enter>");
  // Layout changes arrive through the event loop, so the range is polled and not read right after
  // the text is set. A maximum of 0 means that the text fits.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() == 0; }));
  // Forty times seven characters make 280, more than the box can show at once.
  form.lblTrack2Preamble->SetSequence(QString("<CtrlA>").repeated(40));
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));
  // Sequence texts are full of angle brackets: never read them as markup.
  for (const QLabel* label : {form.lblTrack2Preamble, form.lblTrack2Postamble}) {
    // A label that wraps would grow downwards, and the sideways bar would have nothing to scroll.
    EXPECT_FALSE(label->wordWrap());
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  }
}

class RadioGroupTest : public SettingsForm {
 protected:
  void SetUp() override {
    // Must come first: rgKeySource points nowhere useful until setupUi has run.
    SettingsForm::SetUp();
    key_source = std::make_unique<RadioGroup>(form.rgKeySource);
  }
  // A member of the derived class, so it is destroyed before the window and the buttons it refers
  // to.
  std::unique_ptr<RadioGroup> key_source;
};

TEST_F(RadioGroupTest, IndexFollowsTheButtonsInTheirOrder) {
  // The expected order: a button's place in this array is its index in the group.
  const QRadioButton* const kButtons[] = {form.rgKeySourceNone, form.rgKeySourceCtrl,
                                          form.rgKeySourceShift, form.rgKeySourceAlt};
  ASSERT_EQ(key_source->Count(), 4);
  EXPECT_EQ(key_source->ItemIndex(), 0);
  // Starts away from 0, which is already chosen, so each step is a real change and 0 has to be
  // reached by a call.
  for (int index : {2, 3, 0, 1}) {
    key_source->SetItemIndex(index);
    EXPECT_EQ(key_source->ItemIndex(), index);
    // Looks at each button directly, so that an index which is right while two buttons are checked
    // would not pass.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kButtons[i]->isChecked(), i == index) << index;
  }
}

TEST_F(RadioGroupTest, MinusOneUnchecksEveryButton) {
  key_source->SetItemIndex(2);
  // Qt does not let the checked button of an exclusive group be unchecked by setChecked(false)
  // alone, so the group has to do more than that for -1.
  key_source->SetItemIndex(-1);
  EXPECT_EQ(key_source->ItemIndex(), -1);
  for (int i = 0; i < key_source->Count(); ++i) EXPECT_FALSE(key_source->Item(i)->isChecked());
  // A group that was emptied must still accept a choice afterwards.
  key_source->SetItemIndex(1);
  EXPECT_EQ(key_source->ItemIndex(), 1);
  // An index past the end is cut to the last button: with four buttons, 99 becomes 3.
  key_source->SetItemIndex(99);
  EXPECT_EQ(key_source->ItemIndex(), 3);
}

TEST_F(RadioGroupTest, ClickChecksAndReportsTheIndex) {
  // The click goes to the middle of the button, so the layout must first have given it a place and
  // a size.
  window.show();
  QSignalSpy clicked(key_source.get(), &RadioGroup::Clicked);
  QTest::mouseClick(form.rgKeySourceShift, Qt::LeftButton);
  // Two buttons change state, None going off and Shift going on, but the group reports a single
  // click.
  ASSERT_EQ(clicked.count(), 1);
  // The signal carries the new index, so a receiver need not ask the group for it.
  EXPECT_EQ(clicked.at(0).at(0).toInt(), 2);
  EXPECT_EQ(key_source->ItemIndex(), 2);
}

TEST(StatusForm, ShowsTheProgrammingLabelAndAnEmptyBar) {
  TStatusForm status;
  EXPECT_EQ(status.Label1()->text(),
            "Programming Orvel USB Kardivo III.  Please wait until completed...");
  EXPECT_EQ(status.Label1()->objectName(), "Label1");
  EXPECT_EQ(status.ProgressBar1()->objectName(), "ProgressBar1");
  EXPECT_EQ(status.ProgressBar1()->minimum(), 0);
  EXPECT_EQ(status.ProgressBar1()->maximum(), 80);
  EXPECT_FALSE(status.ProgressBar1()->isTextVisible());
  // The window goes without a title and a system menu, in keeping with the frame it draws itself
  // in the test below.
  EXPECT_TRUE(status.windowTitle().isEmpty());
  EXPECT_TRUE(status.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(status.windowFlags() & Qt::WindowSystemMenuHint);
  // The size is that of the inner area. The window is larger by its frame, so comparing the
  // window's own size here would be wrong.
  EXPECT_EQ(status.ClientArea()->size(), QSize(611, 96));
  EXPECT_EQ(status.pos(), QPoint(213, 241));
  // Building the window must not show it; that is left to the caller.
  EXPECT_TRUE(status.isHidden());
}

// The window draws its frame itself: a window manager gives a window without a title bar none,
// and without a window manager there is none at all.
TEST(StatusForm, DrawsASingleFixedFrameAroundItsClientArea) {
  TStatusForm status;
  // Equal limits are what makes the size fixed, as no window manager can then stretch it.
  EXPECT_EQ(status.minimumSize(), status.maximumSize());
  const QRect client = status.ClientArea()->geometry();
  ASSERT_EQ(client.size(), QSize(611, 96));
  // grab() paints the widget into a picture without showing it, so the result has no decoration
  // from a window manager in it.
  const QImage picture = status.grab().toImage();
  // Sampled four pixels inside the client area, which gives the colour that the frame has to stand
  // out from.
  const QColor background = picture.pixelColor(client.left() + 4, client.center().y());
  // One point in the middle of each side, on the outermost pixel: the last column is width - 1.
  const struct {
    const char* edge;
    QPoint point;
  } kEdges[] = {
      {"left", {0, client.center().y()}},
      {"right", {picture.width() - 1, client.center().y()}},
      {"top", {client.center().x(), 0}},
      {"bottom", {client.center().x(), picture.height() - 1}},
  };
  for (const auto& edge : kEdges)
    EXPECT_NE(picture.pixelColor(edge.point), background) << edge.edge;
  // The client area grown by one pixel on each side must still fit in the window, so the frame has
  // at least one pixel everywhere: 613 by 98 is the smallest window that passes.
  EXPECT_TRUE(QRect(QPoint(0, 0), status.size()).contains(client.adjusted(-1, -1, 1, 1)))
      << "the frame lies around the client area, not over it";
}

TEST(TestKeysForm, HasAReadOnlyMemoAndTwoButtonsThatTakeNoFocus) {
  TformTestKeys test_keys;
  EXPECT_EQ(test_keys.windowTitle(), "Test Keys");
  // The swipe check's switch and result line sit below the memo and the buttons, which keep their
  // places: the window is taller by their row.
  EXPECT_EQ(test_keys.size(), QSize(568, 413));
  EXPECT_FALSE(test_keys.cbCheckSwipe()->isChecked()) << "the check is off at first";
  EXPECT_EQ(test_keys.cbCheckSwipe()->text(), "Check against the setup");
  EXPECT_EQ(test_keys.cbCheckSwipe()->focusPolicy(), Qt::NoFocus) << "keys stay with the window";
  // The buttons start at 304 and are 33 high, so the check box may begin at 337 at the earliest
  // without covering them.
  EXPECT_GE(test_keys.cbCheckSwipe()->y(), 304 + 33);
  EXPECT_EQ(test_keys.lblSwipeCheck()->text(), "");
  EXPECT_FALSE(test_keys.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(test_keys.windowFlags() & Qt::WindowSystemMenuHint);

  QPlainTextEdit* memo = test_keys.Memo1();
  EXPECT_EQ(memo->geometry(), QRect(8, 8, 553, 281));
  EXPECT_TRUE(memo->isReadOnly());
  // Lines wrap at the width of the memo. Both scroll bars are off, so a long line would otherwise
  // run out of sight.
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  const struct {
    QPushButton* button;
    QString text;
    QRect geometry;
  } kButtons[] = {
      {test_keys.btnExit(), "Close", QRect(336, 304, 113, 33)},
      {test_keys.btnClr(), "Clear", QRect(120, 304, 113, 33)},
  };
  for (const auto& entry : kButtons) {
    EXPECT_EQ(entry.button->text(), entry.text);
    EXPECT_EQ(entry.button->geometry(), entry.geometry);
    // A button that took the focus on a click would draw the next keys to itself.
    EXPECT_EQ(entry.button->focusPolicy(), Qt::NoFocus);
  }

  // Read-only stops typing, not calls from code, so the memo can still be filled here and emptied
  // by the button.
  memo->setPlainText("<Enter>");
  QTest::mouseClick(test_keys.btnClr(), Qt::LeftButton);
  EXPECT_TRUE(memo->toPlainText().isEmpty());
}

TEST(AboutForm, ShowsTheProductAndVersion) {
  TfrmAbout about;
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_EQ(about.size(), QSize(454, 283));
  EXPECT_FALSE(about.isModal());
  EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);

  const struct {
    const char* name;
    QString text;
  } kTexts[] = {
      {"ProductName", "Orvel USB Kardivo III"},
      {"Title", "Magnetic Card Reader Setup  "},
      {"Version", "Version 2.00"},
      {"Button1", "&OK"},
  };
  for (const auto& entry : kTexts) {
    const QObject* object = about.findChild<QObject*>(entry.name);
    // Has to stop the test, since Caption reads from the pointer without a check.
    ASSERT_NE(object, nullptr) << entry.name;
    EXPECT_EQ(Caption(object), entry.text) << entry.name;
  }
  // The default button is the one that Enter presses in a dialog, which the next test relies on.
  EXPECT_TRUE(about.findChild<QPushButton*>("Button1")->isDefault());
  const auto* icon = about.findChild<QLabel*>("Image1");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->size(), QSize(49, 49));
  // An image that cannot be loaded gives a null pixmap and no error, so the size of the label
  // alone would not reveal it.
  EXPECT_FALSE(icon->pixmap().isNull());
}

TEST(AboutForm, OkEnterAndEscHideIt) {
  TfrmAbout about;
  // The same window is used for the three ways in turn, so each must hide it in a state from which
  // it can be shown again. It lives on the stack and must not delete itself when closed.
  const std::function<void()> kWays[] = {
      [&] { QTest::mouseClick(about.findChild<QPushButton*>("Button1"), Qt::LeftButton); },
      [&] { QTest::keyClick(&about, Qt::Key_Return); },
      [&] { QTest::keyClick(&about, Qt::Key_Escape); },
  };
  for (const auto& press : kWays) {
    about.show();
    // Waits until the window is really on the screen, so that the click or key meets a window
    // ready to take it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    press();
    EXPECT_TRUE(about.isHidden());
  }
}

}  // namespace
