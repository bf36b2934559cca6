#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/radio_group.h"
#include "keys/key_table.h"
#include "keys/sequence_encoder.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/key_typing.h"
#include "tests/support/qt_printers.h"

namespace {

enum Modifier { kNone, kCtrl, kShift, kAlt };

class SequenceEditingTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    Start();
    Main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  }

  void AddKey(int modifier, const QString& item) {
    Main().rgKeySource().SetItemIndex(modifier);
    const QList<QListWidgetItem*> found = Controls().ListBoxKeys->findItems(item, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << item.toStdString();
    Controls().ListBoxKeys->setCurrentItem(found.first());
    QTest::mouseClick(Controls().btnAddKey, Qt::LeftButton);
  }

  QString Preamble() { return Controls().lblTrack2Preamble->text(); }
};

TEST_F(SequenceEditingTest, AddKeyAppendsTheChosenKeyAndResetsTheModifier) {
  AddKey(kCtrl, "a");
  EXPECT_EQ(Preamble(), "<Ctrla>");
  EXPECT_EQ(Main().rgKeySource().ItemIndex(), kNone);
  QTest::mouseClick(Controls().btnAddKey, Qt::LeftButton);
  EXPECT_EQ(Preamble(), "<Ctrla><a>") << "the modifier applied to one key only";
  AddKey(kNone, "F12");
  AddKey(kShift, "1");
  AddKey(kAlt, ";");
  EXPECT_EQ(Preamble(), "<Ctrla><a><F12><Shift1><Alt;>");
}

TEST_F(SequenceEditingTest, AddKeyWithoutAModifierChoiceAddsNothing) {
  AddKey(-1, "a");
  EXPECT_EQ(Preamble(), "");
}

// The modifier byte of the USB HID boot keyboard for each choice.
constexpr char kModifierBits[] = {0x00, 0x01, 0x02, 0x04};

TEST_F(SequenceEditingTest, EveryListItemAddsTheKeyItNamesWithEachModifier) {
  // Items that are the key table's own names encode to that key.
  for (int row = 0; row < Controls().ListBoxKeys->count(); ++row) {
    const QString item = Controls().ListBoxKeys->item(row)->text();
    const uint8_t entry = FindKey(item.toLatin1());
    if (entry == 0 || item == "<" || item == ">") continue;
    for (int modifier = kNone; modifier <= kAlt; ++modifier) {
      Controls().lblTrack2Preamble->setText(QString());
      AddKey(modifier, item);
      const KeyEntry& key = KeyTableEntry(entry);
      QByteArray expected;
      expected.append(char(kModifierBits[modifier] | (key.shift != 0 ? 0x02 : 0x00)));
      expected.append(char(key.code));
      expected.append(char(kKeySeparator));
      EXPECT_EQ(EncodeSequenceText(Preamble()).toHex(' '), expected.toHex(' '))
          << item.toStdString() << " with modifier " << modifier << ": "
          << Preamble().toStdString();
    }
  }
}

struct SpecialItemCase {
  const char* item;
  int modifier;
  const char* encoding;  // empty: the key cannot be written, and the text names no key
  // "<Ctrl<>" ends in "<>", which Delete takes for the last key.
  const char* after_delete = "";
};

TEST_F(SequenceEditingTest, ItemsOutsideTheKeyTableAddTheKeyTheyNameWhereTheNotationCan) {
  const SpecialItemCase cases[] = {
      {"Insert", kNone, "00 49 f0"},
      {"Insert", kCtrl, "01 49 f0"},
      {"Insert", kShift, "02 49 f0"},
      {"Insert", kAlt, "04 49 f0"},
      {"Delete", kNone, "00 4c f0"},
      {"Delete", kCtrl, "01 4c f0"},
      {"Delete", kShift, "02 4c f0"},
      {"Delete", kAlt, "04 4c f0"},
      {"<", kNone, "02 36 f0"},
      {"<", kCtrl, "03 36 f0", "<Ctrl"},
      {"<", kShift, "02 36 f0"},
      {"<", kAlt, "06 36 f0", "<Alt"},
      {">", kNone, "02 37 f0"},
      {">", kShift, "02 37 f0"},
      {">", kCtrl, ""},
      {">", kAlt, ""},
      {"Pause", kNone, ""},
      {"Pause", kCtrl, ""},
  };
  for (const SpecialItemCase& c : cases) {
    Controls().lblTrack2Preamble->setText(QString());
    AddKey(c.modifier, c.item);
    const QString text = Preamble();
    const std::string what = std::string(c.item) + " with modifier " + std::to_string(c.modifier) +
                             ": " + text.toStdString();
    if (*c.encoding != '\0') {
      EXPECT_EQ(EncodeSequenceText(text).toHex(' '), QByteArray(c.encoding)) << what;
      EXPECT_TRUE(UnknownTokens(text).isEmpty()) << what;
    } else {
      EXPECT_EQ(EncodeSequenceText(text).toHex(' '), "f0") << what;
      EXPECT_EQ(UnknownTokens(text).size(), 1) << what << ": the byte budget shows it";
    }
    Main().btnDeleteClick();
    EXPECT_EQ(Preamble(), c.after_delete) << what;
  }
}

TEST_F(SequenceEditingTest, DeleteRemovesTheLastKeyOfTheCheckedSequence) {
  const QList<std::pair<QString, QStringList>> cases = {
      {"<Tab>ab<Enter>", {"<Tab>ab", "<Tab>a", "<Tab>", "", ""}},
      {"<<>", {"<", ""}},
      {"x<>>", {"x<>>"}},
      {"<a>b>", {"<a>b>"}},
      {"abc>", {"abc>"}},
      {QString(300, 'a') + "<Enter>", {QString(300, 'a'), QString(299, 'a')}},
  };
  for (QRadioButton* button : {Controls().rbTr2Preamble, Controls().rbTr2Postamble}) {
    QTest::mouseClick(button, Qt::LeftButton);
    QLabel* edited = button == Controls().rbTr2Preamble ? Controls().lblTrack2Preamble
                                                        : Controls().lblTrack2Postamble;
    QLabel* other = edited == Controls().lblTrack2Preamble ? Controls().lblTrack2Postamble
                                                           : Controls().lblTrack2Preamble;
    for (const auto& [start, after_each_press] : cases) {
      edited->setText(start);
      other->setText("<F1>");
      for (const QString& expected : after_each_press) {
        QTest::mouseClick(Controls().btnDelete, Qt::LeftButton);
        EXPECT_EQ(edited->text(), expected) << start.left(40).toStdString();
      }
      EXPECT_EQ(other->text(), "<F1>");
    }
  }
}

TEST_F(SequenceEditingTest, TheRadioButtonsRecordTheSequenceLastChosen) {
  QTest::mouseClick(Controls().rbTr2Postamble, Qt::LeftButton);
  EXPECT_EQ(State().global_vars.last_edit_selected, 4);
  QTest::mouseClick(Controls().rbTr2Preamble, Qt::LeftButton);
  EXPECT_EQ(State().global_vars.last_edit_selected, 1);
}

TEST_F(SequenceEditingTest, ALongSequenceScrollsToItsEnd) {
  QScrollBar* scroll = Controls().ScrollBox1->horizontalScrollBar();
  for (int i = 0; i < 40; ++i) AddKey(kNone, "F10");
  EXPECT_GE(Controls().lblTrack2Preamble->width(),
            Controls().lblTrack2Preamble->fontMetrics().horizontalAdvance(Preamble()));
  EXPECT_GT(scroll->maximum(), 0);
  EXPECT_EQ(scroll->value(), scroll->maximum()) << "the last key added is in view";
}

}  // namespace
