/*
 * Tests the program's interface in Hebrew: the translated texts, the mirrored layout, and whether
 * text fits the controls, lists, menus and message boxes that show it. Helper functions walk a
 * window's children and return descriptions of whatever is cut off, so an empty list means that
 * all they measured fits. The fixture installs Hebrew for each test and English after it, because
 * the language is shared by the whole process; windows take it up when they are built, so a test
 * that changes it drops the windows and calls Start() again. Modal boxes are handled by a
 * WhenShown object set up before the call that opens them. Two tests outside the fixture cover the
 * fallback to English and the language option of the command line.
 */
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "app/about_window.h"
#include "app/application_title.h"
#include "app/command_line.h"
#include "app/file_questions.h"
#include "app/language.h"
#include "app/qt_user_interface.h"
#include "app/status.h"
#include "backends/emulated/emulated_reader.h"
#include "backends/emulated/emulated_reader_source.h"
#include "backends/hidraw/hidraw_node.h"
#include "core/message_text.h"
#include "device/hid_device_controller.h"
#include "keyboard/touch_keyboard.h"
#include "keys/sequence_encoder.h"
#include "protocol/programming.h"
#include "protocol/transactions.h"
#include "setup/file_refusal.h"
#include "setup/file_replacement.h"
#include "setup/setup_files.h"
#include "testkeys/tstkeys.h"
#include "tests/support/fake_hid_source.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recording_waits.h"
#include "tests/support/rendered_text.h"
#include "tests/support/when_shown.h"
#include "typing/swipe_check.h"

namespace {

class HebrewWindowTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so a missing translation shows
    // up here once and not as a string of wrong texts later.
    ASSERT_TRUE(InstallLanguage(QStringLiteral("he")));
  }
  void TearDown() override {
    GuiFixture::TearDown();
    // English is put back last, so that a test run later in the same process starts from the
    // source texts. The result is not checked: InstallLanguage returns false for English, as
    // LanguageTest shows.
    InstallLanguage(QStringLiteral("en"));
  }
};

// The text a control shows, without the mnemonic marks.
QString ShownText(const QString& text) {
  // A doubled mark stands for a real ampersand, so it is parked as the character \x01 while the
  // single marks are removed, then put back. "a && b &c" becomes "a \x01 b &c", then "a \x01 b c",
  // then "a & b c". Removing the marks first would lose the real ampersand too.
  QString shown = text;
  return shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
      .remove(u'&')
      .replace(u'\x01', u'&');
}

// How much of the control's width its text may take.
int RoomForText(const QWidget* control) {
  // The measure depends on the kind of control: check boxes and radio buttons give up the width of
  // their indicator and the gap beside it, as the current style reports them, and push buttons the
  // width of their icon. Everything else that is measured, labels and group boxes among them, has
  // its contents rectangle.
  const QStyle* style = control->style();
  if (qobject_cast<const QCheckBox*>(control))
    return control->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, control) -
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, control);
  if (qobject_cast<const QRadioButton*>(control))
    return control->width() -
           style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, control) -
           style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, control);
  // A button without an icon still reports an icon size, so the icon itself is asked about before
  // its width is taken off.
  if (const auto* button = qobject_cast<const QPushButton*>(control))
    return control->width() - (button->icon().isNull() ? 0 : button->iconSize().width());
  return control->contentsRect().width();
}

// Controls whose text runs past their edge, as "name: text".
QStringList OverflowingControls(const QWidget* window) {
  QStringList overflowing;
  // findChildren searches the whole tree below the window, so controls nested in group boxes are
  // measured too, but the window itself is not.
  for (const QWidget* control : window->findChildren<QWidget*>()) {
    QString text;
    // A label that wraps its words can grow downwards, so its width proves nothing. It falls
    // through to the other two casts, which fail for a label, and its text stays empty and is
    // passed over below.
    if (const auto* label = qobject_cast<const QLabel*>(control); label && !label->wordWrap())
      text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
      text = button->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(control))
      text = group->title();
    if (text.isEmpty()) continue;
    // The widest line decides, because a text with line breaks needs only as much width as its
    // longest line. The mnemonic marks are taken out first, since they take no room on the screen.
    int needed = 0;
    for (const QString& line : ShownText(text).split(u'\n'))
      needed = std::max(needed, control->fontMetrics().horizontalAdvance(line));
    // Text exactly as wide as its room still fits; one pixel more is reported, with both numbers
    // for the failure message.
    if (const int room = RoomForText(control); needed > room)
      overflowing << QStringLiteral("%1: %2 (needs %3 px, has %4)")
                         .arg(control->objectName(), text)
                         .arg(needed)
                         .arg(room);
  }
  return overflowing;
}

// List items (the key list, the device list) wider than what their list shows of them.
QStringList OverflowingItems(const QWidget* window) {
  QStringList overflowing;
  for (const QListWidget* list : window->findChildren<QListWidget*>()) {
    // The item delegate keeps a margin on each side of the text.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    // The viewport leaves out the frame and a visible scroll bar, so the list has to be shown and
    // laid out before this is measured. With a frame margin of 2 the item margin is 3, and a
    // viewport 100 pixels wide leaves 94 for text.
    const int room = list->viewport()->width() - 2 * margin;
    for (int row = 0; row < list->count(); ++row) {
      const QString text = list->item(row)->text();
      if (const int needed = list->fontMetrics().horizontalAdvance(text); needed > room)
        overflowing << QStringLiteral("%1: %2 (needs %3 px, has %4)")
                           .arg(list->objectName(), text)
                           .arg(needed)
                           .arg(room);
    }
  }
  return overflowing;
}

// Menus the menu bar cannot show in full, and menu entries cut by a menu's fixed width.
QStringList ClippedMenuEntries(const QWidget* window) {
  QStringList clipped;
  for (const QMenuBar* bar : window->findChildren<QMenuBar*>())
    for (QAction* action : bar->actions())
      if (const QRect place = bar->actionGeometry(action);
          place.isEmpty() || !bar->rect().contains(place))
        clipped << QStringLiteral("%1: %2").arg(bar->objectName(), action->text());
  for (const QMenu* menu : window->findChildren<QMenu*>()) {
    // A menu asks for the width in its size hint, but a maximum width set on it cuts that down, so
    // the smaller of the two is what its entries get.
    const int width = std::min(menu->sizeHint().width(), menu->maximumWidth());
    for (const QAction* action : menu->actions()) {
      const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
      // The two spaces keep the least gap between an entry and its shortcut. They are counted for
      // entries without a shortcut as well, which makes the check slightly stricter for those.
      const int needed = menu->fontMetrics().horizontalAdvance(ShownText(action->text()) +
                                                               QStringLiteral("  ") + shortcut);
      if (needed > width)
        clipped << QStringLiteral("%1: %2 (needs %3 px, has %4)")
                       .arg(menu->objectName(), action->text())
                       .arg(needed)
                       .arg(width);
    }
  }
  return clipped;
}

TEST_F(HebrewWindowTest, MainWindowShowsHebrewTextsRightToLeft) {
  // The windows must exist before the list below is built, because the captions are read at that
  // moment and not when they are compared.
  Start();
  Ui::TfrmSettings& c = Controls();
  struct TextCase {
    QString shown;
    QString expected;
  };
  const QList<TextCase> cases = {
      {c.GroupBox2->title(), QStringLiteral("הגדרת מסלולים")},
      {c.cbTrack2->text(), QStringLiteral("מסלול ISO 2")},
      {c.cbTransmCheckSum->text(), QStringLiteral("הוסף CHECKSUM לנתונים")},
      {c.rbTr2Preamble->text(), QStringLiteral("פריאמבל מסלול 2:")},
      {c.lblPreambleBytes->text(), QStringLiteral("0 / 32 בתים")},
      {c.File1->title(), QStringLiteral("&קובץ")},
      {c.Exit1->text(), QStringLiteral("&יציאה")},
      // The file name is isolated, so that its slashes stay in place in a right-to-left caption.
      {Main().windowTitle(), QStringLiteral("הגדרת Orvel USB Kardivo III גרסה 2.11 - ") +
                                 QChar(0x2068) + CurrentSetupFileName(Main().Records()) +
                                 QChar(0x2069)},
      {ApplicationTitle(), QStringLiteral("הגדרת Orvel USB Kardivo III גרסה 2.11")},
      {windows->frmAbout->findChild<QPushButton*>("LinkButton")->text(),
       QStringLiteral("אתר: www.orvel.example")},
  };
  for (const TextCase& text : cases) EXPECT_EQ(text.shown, text.expected);
  EXPECT_EQ(ShownText(QStringLiteral("a && b &c")), QStringLiteral("a & b c"));

  EXPECT_TRUE(Main().isRightToLeft());
  EXPECT_TRUE(windows->frmAbout->isRightToLeft());
  // Placed controls are mirrored: the tracks stand at the right, the data format at the left.
  EXPECT_GT(c.GroupBox2->x(), c.GroupBox4->x());
  // The right edge of the check box has to lie past the middle of the group, which a control
  // placed from the left in the English way would not reach if it were short.
  EXPECT_GT(c.cbTrack2->x() + c.cbTrack2->width(), c.GroupBox2->width() / 2);
  // A key sequence and the keyboard read left to right as the reader types them.
  EXPECT_TRUE(c.lblTrack2Preamble->isLeftToRight());
  EXPECT_TRUE(c.TouchKeyboard1->isLeftToRight());
  // So does what the reader types in the key test window (track 2 data has no letter to tell).
  EXPECT_TRUE(windows->formTestKeys->Memo1()->isLeftToRight());
  // The product's name, which reads left to right, stands at the right as the Hebrew lines do.
  const auto* product = windows->frmAbout->findChild<QLabel*>("ProductName");
  // Qt swaps left and right alignment in a right-to-left widget unless AlignAbsolute is set, so
  // that flag is checked along with the side. The mask drops the vertical alignment, which does
  // not matter here.
  EXPECT_EQ(product->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute),
            Qt::AlignRight | Qt::AlignAbsolute);
}

TEST_F(HebrewWindowTest, TheProgramButtonKeepsItsLabelBesideItsIcon) {
  Start();
  Main().show();
  // The button is judged by its rendered picture, since the place of the icon and the label inside
  // it is decided by the style and cannot be read from a property.
  const QImage picture = Controls().BitBtn1->grab().toImage();
  // The columns where the icon and the label leave ink, inside the button's border.
  constexpr int kBorder = 3;
  // The starting values are an empty range: if no dark pixel is found, last stays at -1, below
  // first, and the assertion after the loop stops the test before the gaps are compared.
  int first = picture.width();
  int last = -1;
  for (int x = kBorder; x < picture.width() - kBorder; ++x)
    for (int y = kBorder; y < picture.height() - kBorder; ++y)
      if (qGray(picture.pixel(x, y)) < 96) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  // The gap left of the ink is first, the gap right of it is width - 1 - last. In a picture 100
  // wide with ink from column 20 to 78, they are 20 and 21, well within the 8 pixels allowed.
  ASSERT_GE(last, first);
  // Together in the middle of the button, as in English, not pushed against its left border.
  EXPECT_NEAR(first, picture.width() - 1 - last, 8) << first << ".." << last;
}

TEST_F(HebrewWindowTest, TheKeyboardKeepsItsKeysInPlace) {
  Start();
  Main().show();
  const TouchKeyboard& keyboard = *Controls().TouchKeyboard1;
  // The window around the keyboard is mirrored, so the order of two pairs of keys, one in the
  // function row and one among the letters, shows that the keyboard is not mirrored with it.
  EXPECT_LT(keyboard.Button(QStringLiteral("Esc"))->x(),
            keyboard.Button(QStringLiteral("F1"))->x());
  EXPECT_LT(keyboard.Button(QStringLiteral("q"))->x(), keyboard.Button(QStringLiteral("p"))->x());
}

// What each on-screen key, each entry of the key list and a sequence show, by their text, in the
// language set.
QMap<QString, QImage> RenderedKeyLabels(Ui::TfrmSettings& controls) {
  // The prefixes "key ", "list " and "sequence" keep apart pictures whose texts are equal, since a
  // key and a list entry may carry the same name and a second insert under one name would replace
  // the first.
  QMap<QString, QImage> labels;
  constexpr int kBorder = 2;
  // The border is cut off before the picture is taken, so that only the label inside the key is
  // compared and not the frame around it.
  for (QPushButton* key : controls.TouchKeyboard1->findChildren<QPushButton*>())
    labels.insert(
        QStringLiteral("key ") + key->text(),
        InkOnly(key->grab(key->rect().adjusted(kBorder, kBorder, -kBorder, -kBorder)).toImage()));
  // A recorded sequence with brackets.
  QLabel* sequence = controls.lblTrack2Preamble;
  // This overwrites what the label showed, so the controls passed in no longer show the setup's
  // own preamble afterwards.
  sequence->setText(QStringLiteral("<[><]><Ctrl><{>"));
  labels.insert(QStringLiteral("sequence"), InkOnly(sequence->grab().toImage()));
  QListWidget* list = controls.ListBoxKeys;
  // With no current row, no entry is drawn highlighted, which would make its picture differ for a
  // reason that has nothing to do with the text.
  list->setCurrentRow(-1);
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem* item = list->item(row);
    // visualItemRect gives a place inside the viewport, and an entry scrolled out of view has
    // nothing drawn there to grab, so each one is brought into view first.
    list->scrollToItem(item);
    labels.insert(QStringLiteral("list ") + item->text(),
                  InkOnly(list->viewport()->grab(list->visualItemRect(item)).toImage()));
  }
  return labels;
}

// A bracket in a right-to-left window is drawn mirrored unless its text is laid out left to right.
TEST_F(HebrewWindowTest, KeysShowTheirOwnCharactersAsInEnglish) {
  QMap<QString, QImage> shown[2];
  // Round 0 renders in English and round 1 in Hebrew; the index also picks the slot in shown.
  for (const int language : {0, 1}) {
    // The language is set before the windows are dropped and built anew. Windows left over from
    // the round before would still have the other layout.
    InstallLanguage(language == 0 ? QStringLiteral("en") : QStringLiteral("he"));
    windows.reset();
    Start();
    Main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    shown[language] = RenderedKeyLabels(Controls());
  }
  // The names have to agree before the pictures are compared, because looking up a name that the
  // second map lacks would give an empty image and be reported as a difference in drawing.
  ASSERT_EQ(shown[0].keys(), shown[1].keys());
  // Guards against a pass with little or nothing rendered: two empty maps would be equal too.
  ASSERT_GT(shown[0].size(), 150);
  QStringList different;
  for (auto it = shown[0].cbegin(); it != shown[0].cend(); ++it)
    if (it.value() != shown[1].value(it.key())) different << it.key();
  EXPECT_EQ(different, QStringList());
}

// Message boxes that cut their text or their title short, as "what (needs, has)".
QStringList ClippedMessageBoxes(QWidget* parent) {
  QStringList clipped;
  // Three real boxes are opened through the program's own interface class. Each call blocks until
  // its box is closed, so the handler has to be in place first; it measures the box while it is
  // open and then presses a button to let the call return.
  QtUserInterface user;
  user.SetDialogParent(parent);
  const WhenShown<QMessageBox> look([&](QMessageBox& box) {
    clipped << OverflowingControls(&box);
    // The title is drawn outside the box's own widgets, so OverflowingControls cannot see it. Its
    // width is estimated with the system's title font made bold, and compared with the full width
    // of the box.
    QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title_font.setBold(true);
    const int needed = QFontMetrics(title_font).horizontalAdvance(box.windowTitle());
    if (needed > box.width())
      clipped << QStringLiteral("title %1 (needs %2 px, has %3)")
                     .arg(box.windowTitle())
                     .arg(needed)
                     .arg(box.width());
    // An information or error box is left by OK. The save question has no such button, so Cancel
    // is pressed there.
    box.button(QMessageBox::Ok) != nullptr ? box.button(QMessageBox::Ok)->click()
                                           : box.button(QMessageBox::Cancel)->click();
  });
  user.ShowInformation(CompletedMessage());
  user.ShowErrorBox(ReaderNotFoundPrompt(), QString());
  user.AskSaveChanges(SaveChangesQuestion(QStringLiteral("/tmp/x.stp")));
  return clipped;
}

// The windows keep their own font, so the desktop's font size changes nothing in their fixed
// layout; the same checks run again at other screen scales (see CMakeLists.txt).
TEST_F(HebrewWindowTest, NoTextRunsPastItsControl) {
  const QFont desktop_font = QApplication::font();
  // The application font belongs to the whole process, so it is put back however the test is left,
  // a failed assertion included.
  const auto restore = qScopeGuard([&] { QApplication::setFont(desktop_font); });
  for (const QString& language : {QStringLiteral("en"), QStringLiteral("he")}) {
    InstallLanguage(language);
    // Six sizes in two languages make twelve rounds, each with freshly built windows. The font and
    // the language are set before Start(), so that the windows are built under them.
    for (int points = 9; points <= 14; ++points) {
      QFont font = desktop_font;
      font.setPointSize(points);
      QApplication::setFont(font);
      windows.reset();
      Start();
      const std::string condition =
          language.toStdString() + " at " + std::to_string(points) + " pt";
      for (QWidget* window : std::initializer_list<QWidget*>{
               windows->frmSettings.get(), windows->frmAbout.get(), windows->formTestKeys.get(),
               windows->StatusForm.get()}) {
        // Shown, so that lists have their scroll bars and the menu bar its entries' places.
        window->show();
        // Showing a window only queues part of the layout work. The pending events are run here so
        // that the widths measured below are the final ones.
        QCoreApplication::processEvents();
        const std::string name = window->objectName().toStdString() + ", " + condition;
        EXPECT_EQ(OverflowingControls(window), QStringList()) << name;
        EXPECT_EQ(OverflowingItems(window), QStringList()) << name;
        EXPECT_EQ(ClippedMenuEntries(window), QStringList()) << name;
      }
      EXPECT_EQ(ClippedMessageBoxes(windows->frmSettings.get()), QStringList()) << condition;
    }
  }
}

// The checks above see an item wider than its list, a menu cut to a fixed width and a menu bar
// too narrow for its menus.
TEST_F(HebrewWindowTest, TheFitChecksFindWhatDoesNotFit) {
  // This window is built to fail the checks, because a checker that misses everything would let
  // NoTextRunsPastItsControl pass whatever the windows look like.
  QWidget window;
  window.resize(400, 300);
  auto* list = new QListWidget(&window);
  list->setGeometry(0, 40, 40, 100);
  list->addItem(QStringLiteral("הוסף מקש ארוך מאוד"));
  auto* bar = new QMenuBar(&window);
  bar->setGeometry(0, 0, 60, 20);
  QMenu* menu = bar->addMenu(QStringLiteral("&קובץ"));
  bar->addMenu(QStringLiteral("&הגדרה מותאמת"));
  menu->addAction(QStringLiteral("שמור &בשם..."));
  menu->setMaximumWidth(30);
  window.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(OverflowingItems(&window).size(), 1);
  // One finding is a menu that does not fit in the bar's 60 pixels, the other is the entry in the
  // menu held to 30 pixels. The second menu has no entries and adds none.
  EXPECT_EQ(ClippedMenuEntries(&window).size(), 2)
      << ClippedMenuEntries(&window).join(u'|').toStdString();
}

TEST_F(HebrewWindowTest, FixedMessagesAreTranslatedAndOthersShownAsTheyAre) {
  using Message = QString (*)();
  // Functions are kept and not their texts, so that each message can be composed once per
  // language. The order matters: entries 0 and 3 are compared word for word below.
  const Message messages[] = {
      CompletedMessage,     NoSetupSelectedMessage,    ConnectReaderPrompt,
      ReaderNotFoundPrompt, PreambleTooLongMessage,    PostambleTooLongMessage,
      OldSetupFileMessage,  OldGeneralSettingsMessage, WriteErrorMessage};
  QStringList hebrew;
  // The Hebrew texts are collected before the language changes, since a message takes the language
  // installed at the time of the call.
  for (const Message message : messages) hebrew << message();
  InstallLanguage(QStringLiteral("en"));
  for (qsizetype i = 0; i < hebrew.size(); ++i)
    EXPECT_NE(hebrew[i], messages[i]()) << "no Hebrew for: " << messages[i]().toStdString();
  EXPECT_EQ(hebrew[3],
            QStringLiteral(
                "הקורא USB Kardivo III לא נמצא.\r\rחברו את USB Kardivo III ליציאת USB ונסו שוב."));
  // The padding that sized the old message boxes is the English text's own.
  EXPECT_EQ(hebrew[0], QStringLiteral("תכנות USB Kardivo III הושלם בהצלחה."));

  // English was installed for the comparison above, so Hebrew has to come back before the message
  // box is tried.
  ASSERT_TRUE(InstallLanguage(QStringLiteral("he")));
  QtUserInterface user;
  QString shown;
  const WhenShown<QMessageBox> answer([&](QMessageBox& box) {
    shown = box.text();
    box.accept();
  });
  // A text with no translation has to reach the user unchanged, not blank or cut.
  const QString unknown = QStringLiteral("Something else: /tmp/x.stp");
  user.ShowInformation(unknown);
  EXPECT_EQ(shown, unknown);
}

TEST_F(HebrewWindowTest, ComposedMessagesAreTranslatedAroundTheirParts) {
  Start();
  // A kept part is isolated, so that a path's slashes stay in place in a right-to-left sentence.
  const auto kept = [](const QString& part) { return QChar(0x2068) + part + QChar(0x2069); };
  const QString node = QStringLiteral("/dev/hidraw3");
  // The system's wording may vary with its language, so the expected texts are built from the same
  // strerror call and not written out.
  const QString io_error = QString::fromLocal8Bit(std::strerror(EIO));
  // With "/tmp/" in front, the name is 305 characters long, over the limit of 255 bytes although
  // all its characters are plain letters.
  const QString long_name = QStringLiteral("/tmp/") + QString(300, u'a');
  const QString folder = dir.path();
  const QString missing = Path("x.stp");
  const QString pipe = dir.filePath("pipe.stp");
  // A real named pipe is made in the test folder, so that the refusal to write comes from what the
  // file system reports about the path and not from its name.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0) << std::strerror(errno);
  auto record = std::make_unique<T_setup_data>();
  struct MessageCase {
    // Each message is a function to call, because the same list is run first in Hebrew and then in
    // English.
    std::function<QString()> compose;
    QString english;
    QString hebrew;
  };
  // The lambdas hold the locals above by reference and are called only while this test runs.
  // Several parts are made from real conditions, such as a folder, a missing file and a pipe, and
  // others are given to the composing function directly.
  const QList<MessageCase> cases = {
      {[&] { return ReadSetupFile(folder, *record).message; },
       QStringLiteral("Cannot open \"%1\": it is a folder, not a regular file").arg(folder),
       QStringLiteral("לא ניתן לפתוח את \"%1\": זה אינו קובץ רגיל אלא תיקייה").arg(kept(folder))},
      {[&] {
         // This case goes through the window's command, so the file to open is queued as the
         // answer to the file dialog each time it is composed. The newest text shown is the
         // result; if nothing was shown, value() gives an empty string for the index -1 and the
         // comparison fails.
         ui.open_names = {missing};
         Main().Open1Click();
         return ui.Texts().value(ui.Texts().size() - 1);
       },
       QStringLiteral("Cannot open \"%1\": No such file").arg(missing),
       QStringLiteral("לא ניתן לפתוח את \"%1\": אין קובץ כזה").arg(kept(missing))},
      // Parts stay as they are, marks and quotes included; a reason the program did not write
      // (the system's, Qt's) is kept.
      {[&] {
         // The name holds a "%1" and quotes on purpose. The expected texts are joined with +
         // because arg() would take that "%1" for a place to fill in.
         return Refusal(FileStep::Read, QStringLiteral("/tmp/100%1 \"a\": b.stp"), io_error)
             .message;
       },
       QStringLiteral("Cannot read \"/tmp/100%1 \"a\": b.stp\": ") + io_error,
       QStringLiteral("לא ניתן לקרוא את \"") + kept("/tmp/100%1 \"a\": b.stp") +
           QStringLiteral("\": ") + io_error},
      {[] {
         return Refusal(FileStep::Create, QStringLiteral("/ro/x.stp"),
                        QStringLiteral("Permission denied"))
             .message;
       },
       QStringLiteral("Cannot create \"/ro/x.stp\": Permission denied"),
       QStringLiteral("לא ניתן ליצור את \"%1\": Permission denied").arg(kept("/ro/x.stp"))},
      {[&] { return ReplaceFileContents(pipe, "x", 1).message; },
       QStringLiteral("Cannot write \"%1\": it is a named pipe (FIFO), not a regular file")
           .arg(pipe),
       QStringLiteral("לא ניתן לכתוב את \"%1\": זה אינו קובץ רגיל אלא צינור בעל שם (FIFO)")
           .arg(kept(pipe))},
      {[&] { return SetupFileNameProblem(long_name); },
       QStringLiteral("The file name \"%1\" cannot be kept as the current setup file: it is "
                      "longer than 255 bytes or holds characters outside code page 1255 "
                      "(Hebrew). Choose a shorter name or a folder and name without such "
                      "characters.")
           .arg(long_name),
       QStringLiteral("לא ניתן לשמור את שם הקובץ \"%1\" כקובץ ההגדרות הנוכחי: הוא ארוך מ-255 "
                      "בתים או מכיל תווים שאינם בדף הקוד 1255 (עברית). בחרו שם קצר יותר, או "
                      "תיקייה ושם ללא תווים כאלה.")
           .arg(kept(long_name))},
      {[&] { return NodeOpenErrorText(node, EACCES); },
       QStringLiteral("Access to /dev/hidraw3 was refused: this user may not use the device. Run "
                      "\"kardivo doctor\" in a terminal: it tells why, and the one thing to do "
                      "(most often: install the udev rule with scripts/install-udev-rule.sh as "
                      "root, then unplug the reader and plug it in again)."),
       QStringLiteral("הגישה אל %1 נדחתה: משתמש זה אינו רשאי להשתמש בהתקן. הריצו את הפקודה "
                      "kardivo doctor במסוף: היא מסבירה מדוע, ומהו הדבר האחד שיש לעשות (לרוב: "
                      "להתקין את כלל ה-udev בעזרת scripts/install-udev-rule.sh כמשתמש root, ואז "
                      "לנתק את הקורא ולחבר אותו שוב).")
           .arg(kept(node))},
      {[&] { return NodeOpenErrorText(node, ENODEV); },
       QStringLiteral("/dev/hidraw3 is not there: the device has gone."),
       QStringLiteral("ההתקן %1 אינו קיים: הוא נותק.").arg(kept(node))},
      {[&] { return NodeOpenErrorText(node, ENOTTY); },
       QStringLiteral("/dev/hidraw3 is not a HID device node."),
       QStringLiteral("הנתיב %1 אינו צומת של התקן HID.").arg(kept(node))},
      {[&] { return NodeOpenErrorText(node, EIO); },
       QStringLiteral("/dev/hidraw3 cannot be opened: %1.").arg(io_error),
       QStringLiteral("לא ניתן לפתוח את %1: %2.").arg(kept(node), kept(io_error))},
      {[] { return FailureMessage(kUsbNoReply, 17); },
       QStringLiteral(
           "Error receiving data from USB Kardivo III Memory #17 !!\r\r  Check connection."),
       QStringLiteral("שגיאה בקבלת נתונים מ-USB Kardivo III, זיכרון #%1 !!\r\rבדקו את החיבור.")
           .arg(kept("17"))},
      {[] { return VerifyMessage(4, 0x41, 0x42); },
       QStringLiteral(
           "Verify error in data write to USB Kardivo III\r\rMemory 4 Written41 Read=42"),
       QStringLiteral("שגיאת אימות בכתיבת נתונים אל USB Kardivo III\r\rזיכרון %1: נכתב %2, נקרא %3")
           .arg(kept("4"), kept("41"), kept("42"))},
      {[] { return SaveChangesQuestion(QStringLiteral("/tmp/x.stp")); },
       QStringLiteral("Save changes to /tmp/x.stp?"),
       QStringLiteral("לשמור את השינויים ב-%1?").arg(kept("/tmp/x.stp"))},
      {[] { return ReplaceRejectedFileQuestion(QStringLiteral("default.stp")); },
       QStringLiteral("The setup file \"default.stp\" could not be loaded when the program "
                      "started, and the window started with the default setup. Replace that file "
                      "with the setup shown?\r\rNo keeps the file as it is and lets you save "
                      "under another name."),
       QStringLiteral("לא ניתן היה לטעון את קובץ ההגדרות \"%1\" בהפעלת התוכנית, והחלון נפתח עם "
                      "הגדרות ברירת המחדל. להחליף את הקובץ הזה בהגדרות המוצגות?\r\rבחירה "
                      "ב\"לא\" משאירה את הקובץ כפי שהוא ומאפשרת לשמור בשם אחר.")
           .arg(kept("default.stp"))},
      {[] { return ReplaceChangedFileQuestion(QStringLiteral("shop.stp")); },
       QStringLiteral("The setup file shop.stp was changed by another program since it was "
                      "opened. Replace it with the setup shown?"),
       QStringLiteral("קובץ ההגדרות %1 שונה על ידי תוכנית אחרת מאז שנפתח. להחליף אותו בהגדרות "
                      "המוצגות?")
           .arg(kept("shop.stp"))},
      {[] { return FailureMessage(kUsbCrcError, 2); },
       QStringLiteral("CRC Error in data to USB Kardivo III! Check connection."),
       QStringLiteral("שגיאת CRC בנתונים אל USB Kardivo III! בדקו את החיבור.")},
      {[] { return FailureMessage(kUsbUserAbort, 2); },
       QStringLiteral("User Abort!! Not all data was programmed !!!"),
       QStringLiteral("בוטל על ידי המשתמש!! לא כל הנתונים תוכנתו !!!")},
      {[] { return FailureMessage(kUsbSendFailed, 2); },
       QStringLiteral("Error sending data to USB Kardivo III !! Check connection."),
       QStringLiteral("שגיאה בשליחת נתונים אל USB Kardivo III !! בדקו את החיבור.")},
  };
  // Hebrew goes first, as the fixture has installed it, then the same cases are composed again in
  // English.
  for (const MessageCase& c : cases) EXPECT_EQ(c.compose(), c.hebrew);
  InstallLanguage(QStringLiteral("en"));
  for (const MessageCase& c : cases) EXPECT_EQ(c.compose(), c.english);
}

// A right-to-left line would show the pattern as "(stp.*)": the filter names it isolated left to
// right, and still lists the setup files.
TEST_F(HebrewWindowTest, TheSaveAsFilterShowsItsPatternAsWritten) {
  QtUserInterface user;
  QString shown;
  QString filter;
  const WhenShown<QFileDialog> look([&](QFileDialog& dialog) {
    // This finds the type list of Qt's own file dialog by its object name. If it is not there,
    // both strings stay empty and the expectations below fail.
    if (const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
      shown = types->currentText();
      filter = dialog.nameFilters().value(types->currentIndex());
    }
    // Rejecting the dialog lets the blocked call return, and a cancelled choice comes back as an
    // empty file name.
    dialog.reject();
  });
  EXPECT_EQ(user.AskSaveSetupFile(), QString());
  EXPECT_EQ(shown, QStringLiteral("הגדרות קורא \u2066(*.stp)\u2069"));
  // The pattern that the dialog filters by stands at the filter's end.
  EXPECT_TRUE(filter.endsWith(QStringLiteral(" (*.stp)"))) << filter.toStdString();
}

// The questions about the user's files name their answers in Hebrew, whether or not the system
// has Qt's own Hebrew texts.
TEST_F(HebrewWindowTest, TheFileQuestionsAreAskedInHebrew) {
  QtUserInterface user;
  QString text;
  QStringList labels;
  // One handler serves all three questions: it records the text and the button labels of the box
  // that is open, then closes it.
  const WhenShown<QMessageBox> answer([&](QMessageBox& box) {
    text = box.text();
    // Cleared for each box, or the labels of the question before would still be in the list.
    labels.clear();
    for (const QAbstractButton* button : box.buttons()) labels << button->text();
    // The order of the buttons depends on the platform's style, so the labels are sorted. The
    // expected lists follow the same order, in which "&" comes before the Hebrew letters.
    labels.sort();
    // The answer that changes nothing.
    QAbstractButton* cancel = box.button(QMessageBox::Cancel);
    (cancel != nullptr ? cancel : box.button(QMessageBox::No))->click();
  });
  const QString file = QStringLiteral("/tmp/x.stp");

  EXPECT_EQ(user.AskSaveChanges(SaveChangesQuestion(file)),
            UserInterface::SaveChangesAnswer::Cancel);
  EXPECT_EQ(text, SaveChangesQuestion(file));
  EXPECT_EQ(labels, (QStringList{QStringLiteral("&ללא שמירה"), QStringLiteral("&שמירה"),
                                 QStringLiteral("ביטול")}));

  EXPECT_FALSE(user.AskYesNo(ReplaceRejectedFileQuestion(file)));
  // The question separates its paragraphs with \r, and the box holds them as \n. The other two
  // questions have no such break and are compared as they are.
  EXPECT_EQ(text, ReplaceRejectedFileQuestion(file).replace(u'\r', u'\n'));
  EXPECT_EQ(labels, (QStringList{QStringLiteral("&כן"), QStringLiteral("&לא")}));

  EXPECT_EQ(user.AskReplaceChangedFile(ReplaceChangedFileQuestion(file)),
            UserInterface::ChangedFileAnswer::Cancel);
  EXPECT_EQ(text, ReplaceChangedFileQuestion(file));
  EXPECT_EQ(labels, (QStringList{QStringLiteral("&החלפה"), QStringLiteral("ביטול"),
                                 QStringLiteral("שמירה &בשם...")}));
}

// Every message the window's commands and a programming run bring up, as the core writes it,
// reaches the user without an English sentence left in it.
TEST_F(HebrewWindowTest, WhatTheCoreReportsIsShownInHebrew) {
  QStringList log;
  RecordingWaits waits(log);
  // The windows keep using an object that lives on this test's stack, so they have to be destroyed
  // before the test returns.
  window_waits = &waits;
  // Four runs each meet a reader with one kind of fault, and the fifth a reader that is listed but
  // may not be opened. The faults play no part in that last run, as no emulated reader is listed.
  const struct {
    std::vector<EmulatedFault> faults;
    bool refused;
  } runs[] = {
      {{{EmulatedFault::Kind::NoReply, 2}}, false},
      {{{EmulatedFault::Kind::Crc, 2}}, false},
      {{{EmulatedFault::Kind::Verify, 2}}, false},
      {{{EmulatedFault::Kind::SendFail, 2}}, false},
      {{}, true},
  };
  // The emulated readers are handed on by reference, so they are kept alive here for the whole
  // test. Holding them by pointer keeps their addresses steady as the vector grows.
  std::vector<std::unique_ptr<EmulatedReader>> readers;
  for (const auto& run : runs) {
    windows.reset();
    Start();
    auto controller = std::make_unique<HidDeviceController>();
    auto source = std::make_unique<FakeHidSource>();
    if (run.refused) {
      HidDeviceInfo device = FakeHidSource::Device(QStringLiteral("USB Kardivo III"));
      // The refusal is composed in Hebrew here, as the test does for the comparison at its end, so
      // that the same text must arrive in the box.
      device.can_open = false;
      device.open_error = NodeOpenErrorText(QStringLiteral("/dev/hidraw0"), EACCES);
      source->Attach(device);
    }
    controller->AddSource(std::move(source));
    readers.push_back(std::make_unique<EmulatedReader>(run.faults));
    if (!run.refused) ListEmulatedReader(*controller, *readers.back());
    Main().SetHidCtl(std::move(controller));
    Main().HidCtl()->Rescan();
    // The answers are set anew for each run, so that none left from the run before is used up
    // here.
    ui.answers = {true, false};
    QTest::mouseClick(Controls().BitBtn1, Qt::LeftButton);
  }
  // Two names for two clicks: a folder first, then a file that does not exist, each of which
  // cannot be opened.
  ui.open_names = {dir.path(), Path("missing.stp")};
  Main().Open1Click();
  Main().Open1Click();
  // The windows go before the waits, the log and the readers, which are locals of this test and
  // would otherwise be gone while the fixture still held the windows.
  windows.reset();

  const QStringList shown = ui.Texts();
  // The number of texts is checked because the search for English words below would pass on an
  // empty list, or on one from which a message was missing.
  EXPECT_EQ(shown.size(), 8) << shown.join(u'|').toStdString();
  // These are words from the English messages. The product name and terms such as CRC stay in
  // Latin letters in the Hebrew texts too, so Latin letters alone cannot be the test.
  const QRegularExpression english(
      QStringLiteral("Cannot|Error|Check|Press OK|Memory|regular file|No such|refused"));
  for (const QString& text : shown) EXPECT_FALSE(text.contains(english)) << text.toStdString();
  // The reader that may not be opened is told of with the way to mend it, then the retry.
  EXPECT_TRUE(shown.contains(NodeOpenErrorText(QStringLiteral("/dev/hidraw0"), EACCES) +
                             QStringLiteral("\r\rלחצו אישור כדי לנסות שוב.")))
      << shown.join(u'|').toStdString();
}

// Compare with Reader names the fields and their values in Hebrew, or says the reader holds the
// setup.
TEST_F(HebrewWindowTest, CompareWithReaderIsToldInHebrew) {
  QStringList log;
  RecordingWaits waits(log);
  window_waits = &waits;
  Start();
  auto controller = std::make_unique<HidDeviceController>();
  controller->AddSource(std::make_unique<FakeHidSource>());
  EmulatedReader reader;
  ListEmulatedReader(*controller, reader);
  Main().SetHidCtl(std::move(controller));
  Main().HidCtl()->Rescan();
  // Programming comes first, so that the emulated reader holds the setup shown and the first
  // comparison finds no difference.
  QTest::mouseClick(Controls().BitBtn1, Qt::LeftButton);
  Main().CompareWithReader1Click();
  // Only the window's setup changes; the reader is not programmed again. The second comparison
  // therefore reports track 1 as on in the setup and off in the reader.
  Controls().cbTrack1->setChecked(true);
  Main().CompareWithReader1Click();
  // Destroyed here because the reader and the waits are locals of this test and the windows belong
  // to the fixture, which outlives them.
  windows.reset();

  const QStringList shown = ui.Texts();
  // The first text comes from programming and the next two from the comparisons. This must hold
  // before they are read by index, so it ends the test if it does not.
  ASSERT_EQ(shown.size(), 3) << shown.join(u'|').toStdString();
  EXPECT_EQ(shown[1], QStringLiteral("הקורא מחזיק בהגדרה זו."));
  EXPECT_EQ(shown[2], QStringLiteral("הקורא מחזיק בהגדרה אחרת מזו:\r\rמסלול ISO 1: בהגדרה זו ") +
                          IsolatedText(QStringLiteral("מופעל")) + QStringLiteral(", בקורא ") +
                          IsolatedText(QStringLiteral("כבוי")) +
                          QStringLiteral("\rכתובות זיכרון שונות: ") + IsolatedText("2"));
}

TEST(LanguageTest, EnglishAndUnknownLanguagesKeepTheSourceTexts) {
  for (const QString& language : {QStringLiteral("en"), QStringLiteral("fr")}) {
    // False means that no translation was installed, which is the normal result for English and
    // also for a language the program does not have. Both must leave the layout running left to
    // right.
    EXPECT_FALSE(InstallLanguage(language)) << language.toStdString();
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    // The English text ends in 26 spaces, which are part of the source string and have to survive.
    EXPECT_EQ(CompletedMessage(),
              QStringLiteral("USB Kardivo III programming completed ok.") + QString(26, u' '));
  }
}

TEST(LanguageTest, CommandLineTakesHebrewOrEnglish) {
  struct LanguageCase {
    QStringList args;
    std::optional<int> exit_status;
    QString language;
  };
  // An empty exit status means the program goes on. A language it does not know, and the option
  // without a value, both end with status 1; with no option at all the language stays empty.
  const QList<LanguageCase> cases = {
      {{}, std::nullopt, ""},
      {{"--lang", "he"}, std::nullopt, "he"},
      {{"--lang=en"}, std::nullopt, "en"},
      {{"--lang=fr"}, 1, ""},
      {{"--lang"}, 1, ""},
  };
  for (const LanguageCase& c : cases) {
    const SetupCommandLine parsed = ParseSetupCommandLine(QStringList{"kardivo-setup"} + c.args);
    EXPECT_EQ(parsed.exit_status, c.exit_status) << c.args.join(' ').toStdString();
    // The language is compared only when parsing lets the program go on, so it need not have a
    // defined value after an error.
    if (!parsed.exit_status) {
      EXPECT_EQ(parsed.language, c.language);
    }
  }
  EXPECT_TRUE(ParseSetupCommandLine({"kardivo-setup", "--lang=fr"})
                  .text.contains("unknown language 'fr' (he or en)"));
}

}  // namespace

namespace {

// The result line of a swipe check reads right to left, with the keys kept as typed.
TEST_F(HebrewWindowTest, ASwipeChecksResultReadsRightToLeftWithTheKeysAsTyped) {
  Start();
  TformTestKeys& test_keys = *windows->formTestKeys;
  // The check asks these two functions for the expected preamble and postamble and for the
  // keyboard layout. They are set before the check is switched on, and fixed values keep the
  // result independent of the window's setup and the desktop.
  test_keys.SetSwipeCheckSources(
      [] {
        SwipeExpectation expectation;
        expectation.preamble = QStringLiteral("<F2>");
        expectation.postamble = QStringLiteral("<Enter>");
        return expectation;
      },
      [] { return QStringLiteral("us"); });
  test_keys.show();
  // The key presses below are sent to the native window, so the test waits until it is really on
  // the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&test_keys));
  test_keys.cbCheckSwipe()->click();
  EXPECT_EQ(test_keys.cbCheckSwipe()->text(), u"בדיקה מול ההגדרה"_qs);
  // F2 matches the expected preamble and 4 serves as the data. Enter is left out on purpose, so
  // that the result names a part that did not arrive.
  QTest::keyClick(test_keys.windowHandle(), Qt::Key_F2);
  QTest::keyClick(test_keys.windowHandle(), Qt::Key_4, Qt::NoModifier);
  // The end of the swipe is signalled directly, so the test does not have to wait for a real pause
  // in the typing.
  test_keys.SwipePauseEnded();
  EXPECT_TRUE(test_keys.lblSwipeCheck()->isRightToLeft());
  // The first two parts are ticked and the postamble is crossed, naming the key that was expected.
  // That key is isolated, so its angle brackets stay as typed in the right-to-left line.
  EXPECT_EQ(test_keys.lblSwipeCheck()->text(),
            u"✔ פריאמבל   ✔ נתונים   ✘ פוסטאמבל: צפוי \u2068<Enter>\u2069, לא הגיע דבר"_qs);
}

}  // namespace
