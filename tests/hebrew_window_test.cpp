#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "app/about_window.h"
#include "app/application_title.h"
#include "app/command_line.h"
#include "app/file_questions.h"
#include "app/language.h"
#include "app/message_texts.h"
#include "app/qt_user_interface.h"
#include "app/status.h"
#include "backends/emulated/emulated_reader.h"
#include "backends/hidraw/hidraw_node.h"
#include "device/hid_device_controller.h"
#include "keyboard/touch_keyboard.h"
#include "keys/sequence_encoder.h"
#include "protocol/programming.h"
#include "setup/setup_files.h"
#include "testkeys/tstkeys.h"
#include "tests/support/fake_hid_source.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recording_waits.h"
#include "tests/support/when_shown.h"

namespace {

class HebrewWindowTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    ASSERT_TRUE(InstallLanguage(QStringLiteral("he")));
  }
  void TearDown() override {
    GuiFixture::TearDown();
    InstallLanguage(QStringLiteral("en"));
  }
};

// The text a control shows, without the mnemonic marks.
QString ShownText(const QString& text) {
  QString shown = text;
  return shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
      .remove(u'&')
      .replace(u'\x01', u'&');
}

// How much of the control's width its text may take.
int RoomForText(const QWidget* control) {
  const QStyle* style = control->style();
  if (qobject_cast<const QCheckBox*>(control))
    return control->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, control) -
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, control);
  if (qobject_cast<const QRadioButton*>(control))
    return control->width() -
           style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, control) -
           style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, control);
  if (const auto* button = qobject_cast<const QPushButton*>(control))
    return control->width() - (button->icon().isNull() ? 0 : button->iconSize().width());
  return control->contentsRect().width();
}

// Controls whose text runs past their edge, as "name: text".
QStringList OverflowingControls(const QWidget* window) {
  QStringList overflowing;
  for (const QWidget* control : window->findChildren<QWidget*>()) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(control); label && !label->wordWrap())
      text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
      text = button->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(control))
      text = group->title();
    if (text.isEmpty()) continue;
    const int needed = control->fontMetrics().horizontalAdvance(ShownText(text));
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
    const int width = std::min(menu->sizeHint().width(), menu->maximumWidth());
    for (const QAction* action : menu->actions()) {
      const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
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
  EXPECT_GT(c.cbTrack2->x() + c.cbTrack2->width(), c.GroupBox2->width() / 2);
  // A key sequence and the keyboard read left to right as the reader types them.
  EXPECT_TRUE(c.lblTrack2Preamble->isLeftToRight());
  EXPECT_TRUE(c.TouchKeyboard1->isLeftToRight());
  // So does what the reader types in the key test window (track 2 data has no letter to tell).
  EXPECT_TRUE(windows->formTestKeys->Memo1()->isLeftToRight());
  // The product's name, which reads left to right, stands at the right as the Hebrew lines do.
  const auto* product = windows->frmAbout->findChild<QLabel*>("ProductName");
  EXPECT_EQ(product->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute),
            Qt::AlignRight | Qt::AlignAbsolute);
}

TEST_F(HebrewWindowTest, TheProgramButtonKeepsItsLabelBesideItsIcon) {
  Start();
  Main().show();
  const QImage picture = Controls().BitBtn1->grab().toImage();
  // The columns where the icon and the label leave ink, inside the button's border.
  constexpr int kBorder = 3;
  int first = picture.width();
  int last = -1;
  for (int x = kBorder; x < picture.width() - kBorder; ++x)
    for (int y = kBorder; y < picture.height() - kBorder; ++y)
      if (qGray(picture.pixel(x, y)) < 96) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  ASSERT_GE(last, first);
  // Together in the middle of the button, as in English, not pushed against its left border.
  EXPECT_NEAR(first, picture.width() - 1 - last, 8) << first << ".." << last;
}

TEST_F(HebrewWindowTest, TheKeyboardKeepsItsKeysInPlace) {
  Start();
  Main().show();
  const TouchKeyboard& keyboard = *Controls().TouchKeyboard1;
  EXPECT_LT(keyboard.Button(QStringLiteral("Esc"))->x(),
            keyboard.Button(QStringLiteral("F1"))->x());
  EXPECT_LT(keyboard.Button(QStringLiteral("q"))->x(), keyboard.Button(QStringLiteral("p"))->x());
}

TEST_F(HebrewWindowTest, NoTextRunsPastItsControl) {
  Start();
  for (QWidget* window :
       std::initializer_list<QWidget*>{windows->frmSettings.get(), windows->frmAbout.get(),
                                       windows->formTestKeys.get(), windows->StatusForm.get()}) {
    // Shown, so that lists have their scroll bars and the menu bar its entries' places.
    window->show();
    QCoreApplication::processEvents();
    const std::string name = window->objectName().toStdString();
    EXPECT_EQ(OverflowingControls(window), QStringList()) << name;
    EXPECT_EQ(OverflowingItems(window), QStringList()) << name;
    EXPECT_EQ(ClippedMenuEntries(window), QStringList()) << name;
  }
}

// The checks above see an item wider than its list, a menu cut to a fixed width and a menu bar
// too narrow for its menus.
TEST_F(HebrewWindowTest, TheFitChecksFindWhatDoesNotFit) {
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
  EXPECT_EQ(ClippedMenuEntries(&window).size(), 2)
      << ClippedMenuEntries(&window).join(u'|').toStdString();
}

TEST_F(HebrewWindowTest, FixedMessagesAreTranslatedAndOthersShownAsTheyAre) {
  for (const QString& message :
       {kCompletedMessage, kNoSetupSelectedMessage, kConnectReaderPrompt, kReaderNotFoundPrompt,
        kPreambleTooLongMessage, kPostambleTooLongMessage, kOldSetupFileMessage,
        kOldGeneralSettingsMessage, kWriteErrorMessage})
    EXPECT_NE(TranslatedMessage(message), message) << "no Hebrew for: " << message.toStdString();
  EXPECT_EQ(TranslatedMessage(kReaderNotFoundPrompt),
            QStringLiteral(
                "הקורא USB Kardivo III לא נמצא.\r\rחברו את USB Kardivo III ליציאת USB ונסו שוב."));
  const QString unknown = QStringLiteral("Something else: /tmp/x.stp");
  EXPECT_EQ(TranslatedMessage(unknown), unknown);
}

TEST_F(HebrewWindowTest, ComposedMessagesAreTranslatedAroundTheirParts) {
  // A kept part is isolated, so that a path's slashes stay in place in a right-to-left sentence.
  const auto kept = [](const QString& part) { return QChar(0x2068) + part + QChar(0x2069); };
  const QString node = QStringLiteral("/dev/hidraw3");
  const QString io_error = QString::fromLocal8Bit(std::strerror(EIO));
  const QString retry = QStringLiteral("\r\rPress OK to try again.");
  const QString retry_he = QStringLiteral("\r\rלחצו אישור כדי לנסות שוב.");
  const QString long_name = QStringLiteral("/tmp/") + QString(300, u'a');
  struct MessageCase {
    QString english;
    QString hebrew;
  };
  const QList<MessageCase> cases = {
      {QStringLiteral("Cannot open \"/tmp/x\": it is a folder, not a regular file"),
       QStringLiteral("לא ניתן לפתוח את \"%1\": זה אינו קובץ רגיל אלא תיקייה").arg(kept("/tmp/x"))},
      {QStringLiteral("Cannot open \"x.stp\": No such file"),
       QStringLiteral("לא ניתן לפתוח את \"%1\": אין קובץ כזה").arg(kept("x.stp"))},
      // Parts stay as they are, marks and quotes included; a reason the program did not write
      // (the system's, Qt's) is kept.
      {QStringLiteral("Cannot read \"/tmp/100%1 \"a\": b.stp\": ") + io_error,
       QStringLiteral("לא ניתן לקרוא את \"") + kept("/tmp/100%1 \"a\": b.stp") +
           QStringLiteral("\": ") + io_error},
      {QStringLiteral("Cannot create \"/ro/x.stp\": Permission denied"),
       QStringLiteral("לא ניתן ליצור את \"%1\": Permission denied").arg(kept("/ro/x.stp"))},
      {QStringLiteral("Cannot write \"/ro/x.stp\": it is a named pipe (FIFO), not a regular file"),
       QStringLiteral("לא ניתן לכתוב את \"%1\": זה אינו קובץ רגיל אלא צינור בעל שם (FIFO)")
           .arg(kept("/ro/x.stp"))},
      {SetupFileNameProblem(long_name),
       QStringLiteral("לא ניתן לשמור את שם הקובץ \"%1\" כקובץ ההגדרות הנוכחי: הוא ארוך מ-255 "
                      "בתים או מכיל תווים שאינם בדף הקוד 1255 (עברית). בחרו שם קצר יותר, או "
                      "תיקייה ושם ללא תווים כאלה.")
           .arg(kept(long_name))},
      {NodeOpenErrorText(node, EACCES) + retry,
       QStringLiteral("הגישה אל %1 נדחתה: משתמש זה אינו רשאי להשתמש בהתקן. כדי לאפשר למשתמש "
                      "המחובר לתכנת את הקורא, התקינו את כלל ה-udev בעזרת "
                      "scripts/install-udev-rule.sh כמשתמש root, ואז נתקו את הקורא וחברו אותו "
                      "שוב.")
               .arg(kept(node)) +
           retry_he},
      {NodeOpenErrorText(node, ENODEV) + retry,
       QStringLiteral("ההתקן %1 אינו קיים: הוא נותק.").arg(kept(node)) + retry_he},
      {NodeOpenErrorText(node, ENOTTY) + retry,
       QStringLiteral("הנתיב %1 אינו צומת של התקן HID.").arg(kept(node)) + retry_he},
      {NodeOpenErrorText(node, EIO) + retry,
       QStringLiteral("לא ניתן לפתוח את %1: %2.").arg(kept(node), kept(io_error)) + retry_he},
      {QStringLiteral(
           "Error receiving data from USB Kardivo III Memory #17 !!\r\r  Check connection."),
       QStringLiteral("שגיאה בקבלת נתונים מ-USB Kardivo III, זיכרון #%1 !!\r\rבדקו את החיבור.")
           .arg(kept("17"))},
      {QStringLiteral(
           "Verify error in data write to USB Kardivo III\r\rMemory 4 Written41 Read=42"),
       QStringLiteral("שגיאת אימות בכתיבת נתונים אל USB Kardivo III\r\rזיכרון %1: נכתב %2, נקרא %3")
           .arg(kept("4"), kept("41"), kept("42"))},
      {SaveChangesQuestion(QStringLiteral("/tmp/x.stp")),
       QStringLiteral("לשמור את השינויים ב-%1?").arg(kept("/tmp/x.stp"))},
      {ReplaceRejectedFileQuestion(QStringLiteral("default.stp")),
       QStringLiteral("לא ניתן היה לטעון את קובץ ההגדרות \"%1\" בהפעלת התוכנית, והחלון נפתח עם "
                      "הגדרות ברירת המחדל. להחליף את הקובץ הזה בהגדרות המוצגות?\r\rבחירה "
                      "ב\"לא\" משאירה את הקובץ כפי שהוא ומאפשרת לשמור בשם אחר.")
           .arg(kept("default.stp"))},
      {QStringLiteral("CRC Error in data to USB Kardivo III! Check connection."),
       QStringLiteral("שגיאת CRC בנתונים אל USB Kardivo III! בדקו את החיבור.")},
      {QStringLiteral("User Abort!! Not all data was programmed !!!"),
       QStringLiteral("בוטל על ידי המשתמש!! לא כל הנתונים תוכנתו !!!")},
      {QStringLiteral("Error sending data to USB Kardivo III !! Check connection."),
       QStringLiteral("שגיאה בשליחת נתונים אל USB Kardivo III !! בדקו את החיבור.")},
  };
  for (const MessageCase& c : cases) EXPECT_EQ(TranslatedMessage(c.english), c.hebrew);
  InstallLanguage(QStringLiteral("en"));
  for (const MessageCase& c : cases) EXPECT_EQ(TranslatedMessage(c.english), c.english);
}

// The questions about the user's files name their answers in Hebrew, whether or not the system
// has Qt's own Hebrew texts.
TEST_F(HebrewWindowTest, TheFileQuestionsAreAskedInHebrew) {
  QtUserInterface user;
  QString text;
  QStringList labels;
  const WhenShown<QMessageBox> answer([&](QMessageBox& box) {
    text = box.text();
    labels.clear();
    for (const QAbstractButton* button : box.buttons()) labels << button->text();
    labels.sort();
    // The answer that changes nothing.
    QAbstractButton* cancel = box.button(QMessageBox::Cancel);
    (cancel != nullptr ? cancel : box.button(QMessageBox::No))->click();
  });
  const QString file = QStringLiteral("/tmp/x.stp");

  EXPECT_EQ(user.AskSaveChanges(SaveChangesQuestion(file)),
            UserInterface::SaveChangesAnswer::Cancel);
  EXPECT_EQ(text, TranslatedMessage(SaveChangesQuestion(file)));
  EXPECT_EQ(labels, (QStringList{QStringLiteral("&ללא שמירה"), QStringLiteral("&שמירה"),
                                 QStringLiteral("ביטול")}));

  EXPECT_FALSE(user.AskYesNo(ReplaceRejectedFileQuestion(file)));
  EXPECT_EQ(text, TranslatedMessage(ReplaceRejectedFileQuestion(file)).replace(u'\r', u'\n'));
  EXPECT_EQ(labels, (QStringList{QStringLiteral("&כן"), QStringLiteral("&לא")}));
}

// Every message the window's commands and a programming run bring up, as the core writes it,
// reaches the user without an English sentence left in it.
TEST_F(HebrewWindowTest, WhatTheCoreReportsIsShownInHebrew) {
  QStringList log;
  RecordingWaits waits(log);
  window_waits = &waits;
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
  std::vector<std::unique_ptr<EmulatedReader>> readers;
  for (const auto& run : runs) {
    windows.reset();
    Start();
    auto controller =
        std::make_unique<HidDeviceController>(HidDeviceController::SystemDevices::Ignored);
    auto source = std::make_unique<FakeHidSource>();
    if (run.refused) {
      HidDeviceInfo device = FakeHidSource::Device(QStringLiteral("USB Kardivo III"));
      device.can_open = false;
      device.open_error = NodeOpenErrorText(QStringLiteral("/dev/hidraw0"), EACCES);
      source->Attach(device);
    }
    controller->AddSource(std::move(source));
    readers.push_back(std::make_unique<EmulatedReader>(run.faults));
    if (!run.refused) controller->AddEmulatedReader(readers.back().get());
    Main().SetHidCtl(std::move(controller));
    Main().HidCtl()->Rescan();
    ui.answers = {true, false};
    QTest::mouseClick(Controls().BitBtn1, Qt::LeftButton);
  }
  ui.open_names = {dir.path(), Path("missing.stp")};
  Main().Open1Click();
  Main().Open1Click();
  windows.reset();

  const QStringList shown = ui.Texts();
  EXPECT_EQ(shown.size(), 8) << shown.join(u'|').toStdString();
  const QRegularExpression english(
      QStringLiteral("Cannot|Error|Check|Press OK|Memory|regular file|No such|refused"));
  for (const QString& text : shown)
    EXPECT_FALSE(TranslatedMessage(text).contains(english)) << text.toStdString();
}

TEST(LanguageTest, EnglishAndUnknownLanguagesKeepTheSourceTexts) {
  for (const QString& language : {QStringLiteral("en"), QStringLiteral("fr")}) {
    EXPECT_FALSE(InstallLanguage(language)) << language.toStdString();
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(TranslatedMessage(kCompletedMessage), kCompletedMessage);
  }
}

TEST(LanguageTest, CommandLineTakesHebrewOrEnglish) {
  struct LanguageCase {
    QStringList args;
    std::optional<int> exit_status;
    QString language;
  };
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
    if (!parsed.exit_status) {
      EXPECT_EQ(parsed.language, c.language);
    }
  }
  EXPECT_TRUE(ParseSetupCommandLine({"kardivo-setup", "--lang=fr"})
                  .text.contains("unknown language 'fr' (he or en)"));
}

}  // namespace
