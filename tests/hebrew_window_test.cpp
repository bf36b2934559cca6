#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "app/about_window.h"
#include "app/command_line.h"
#include "app/language.h"
#include "app/message_texts.h"
#include "keys/sequence_encoder.h"
#include "keys/touch_keyboard.h"
#include "reader/programming.h"
#include "reader/status.h"
#include "setup/setup_files.h"
#include "testkeys/tstkeys.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/qt_printers.h"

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
    window->ensurePolished();
    EXPECT_EQ(OverflowingControls(window), QStringList()) << window->objectName().toStdString();
  }
}

TEST_F(HebrewWindowTest, FixedMessagesAreTranslatedAndOthersShownAsTheyAre) {
  for (const QString& message :
       {kCompletedMessage, kNoSetupSelectedMessage, kConnectReaderPrompt, kReaderNotFoundPrompt,
        kPreambleTooLongMessage, kPostambleTooLongMessage, kOldSetupFileMessage,
        kOldGeneralSettingsMessage, kWriteErrorMessage})
    EXPECT_NE(TranslatedMessage(message), message) << "no Hebrew for: " << message.toStdString();
  EXPECT_EQ(
      TranslatedMessage(kReaderNotFoundPrompt),
      QStringLiteral("USB Kardivo III לא נמצא.\r\rחברו את USB Kardivo III ליציאת USB ונסו שוב."));
  const QString named = QStringLiteral("Cannot open /tmp/x.stp: No such file");
  EXPECT_EQ(TranslatedMessage(named), named);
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
