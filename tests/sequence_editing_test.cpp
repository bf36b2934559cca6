/*
 * Drives the key-sequence editor of the main window through its own widgets and uses the sequence
 * encoder as the yardstick for the result. A key goes in by list and modifier choice, by the
 * on-screen keyboard or by typing; the label then holds the notation text, which the tests encode
 * or split into tokens. The central rule is that one added key is one encoder token, so that
 * Delete can take back exactly that token. The label keeps growing with each added key, so tests
 * that try many keys clear it with SetSequence before each one.
 */
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "app/radio_group.h"
#include "keyboard/touch_keyboard.h"
#include "keys/key_table.h"
#include "keys/sequence_edits.h"
#include "keys/sequence_encoder.h"
#include "setup/short_string.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/key_typing.h"
#include "tests/support/qt_printers.h"

namespace {

// The values serve both as item indexes of rgKeySource and as indexes into kModifierBits, so their
// order must stay in step with both.
enum Modifier { kNone, kCtrl, kShift, kAlt };

class SequenceEditingTest : public GuiFixture {
 protected:
  // The base fixture must be set up before Start. Waiting for exposure matters because the tests
  // send mouse clicks and key events, and windowHandle() needs a window that has been created.
  void SetUp() override {
    GuiFixture::SetUp();
    Start();
    Main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  }

  // Adds one key as a user does. A modifier of -1 leaves no radio button chosen. The exact match
  // keeps "1" from also finding "F1". A failed assertion here ends only this helper, not the test
  // that called it.
  void AddKey(int modifier, const QString& item) {
    Main().rgKeySource().SetItemIndex(modifier);
    const QList<QListWidgetItem*> found = Controls().ListBoxKeys->findItems(item, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << item.toStdString();
    Controls().ListBoxKeys->setCurrentItem(found.first());
    QTest::mouseClick(Controls().btnAddKey, Qt::LeftButton);
  }

  QString Preamble() { return Controls().lblTrack2Preamble->text(); }
};

// The second click touches neither the list nor the modifier group: the list still has "a" chosen
// while the modifier has gone back to none, so "<Ctrla>" is followed by a plain "<a>".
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

// An index of -1 means that no modifier button is checked, which differs from the explicit choice
// kNone.
TEST_F(SequenceEditingTest, AddKeyWithoutAModifierChoiceAddsNothing) {
  AddKey(-1, "a");
  EXPECT_EQ(Preamble(), "");
}

// The modifier byte of the USB HID boot keyboard for each choice.
constexpr char kModifierBits[] = {0x00, 0x01, 0x02, 0x04};

TEST_F(SequenceEditingTest, EveryListItemAddsTheKeyItNamesWithEachModifier) {
  // Items that are the key table's own names encode to that key.
  for (int row = 0; row < Controls().ListBoxKeys->count(); ++row) {
    // FindKey gives 0 for a text that is no name in the key table, and such items are skipped
    // here. "<" and ">" are skipped too, because they are also the brackets of the notation; the
    // next test gives their bytes one by one.
    const QString item = Controls().ListBoxKeys->item(row)->text();
    const uint8_t entry = FindKey(item.toLatin1());
    if (entry == 0 || item == "<" || item == ">") continue;
    for (int modifier = kNone; modifier <= kAlt; ++modifier) {
      Controls().lblTrack2Preamble->SetSequence(QString());
      AddKey(modifier, item);
      const KeyEntry& key = KeyTableEntry(entry);
      QByteArray expected;
      // The chosen modifier is combined with the shift the key itself needs. With Ctrl, a key
      // whose entry has shift set gives 0x01 | 0x02 = 0x03; with Shift the bit is already there
      // and the byte stays 0x02.
      expected.append(char(kModifierBits[modifier] | (key.shift != 0 ? 0x02 : 0x00)));
      expected.append(char(key.code));
      expected.append(char(kKeySeparator));
      EXPECT_EQ(EncodeSequenceText(Preamble()).toHex(' '), expected.toHex(' '))
          << item.toStdString() << " with modifier " << modifier << ": "
          << Preamble().toStdString();
    }
  }
}

// One list item with one modifier, and the bytes in hex that the resulting text must encode to.
struct SpecialItemCase {
  const char* item;
  int modifier;
  const char* encoding;  // empty: the key cannot be written, and the text names no key
};

// "<" and ">" are shifted characters, so their modifier byte holds 0x02 even without a choice:
// Ctrl with "<" gives 0x01 | 0x02 = 03. The rows with an empty encoding still add text to the
// label, but that text names no key.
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
      {"<", kCtrl, "03 36 f0"},
      {"<", kShift, "02 36 f0"},
      {"<", kAlt, "06 36 f0"},
      {">", kNone, "02 37 f0"},
      {">", kShift, "02 37 f0"},
      {">", kCtrl, ""},
      {">", kAlt, ""},
      {"Pause", kNone, ""},
      {"Pause", kCtrl, ""},
  };
  for (const SpecialItemCase& c : cases) {
    Controls().lblTrack2Preamble->SetSequence(QString());
    AddKey(c.modifier, c.item);
    const QString text = Preamble();
    const std::string what = std::string(c.item) + " with modifier " + std::to_string(c.modifier) +
                             ": " + text.toStdString();
    if (*c.encoding != '\0') {
      EXPECT_EQ(EncodeSequenceText(text).toHex(' '), QByteArray(c.encoding)) << what;
      EXPECT_TRUE(UnknownTokens(text).isEmpty()) << what;
    } else {
      // A token that names no key encodes to the separator alone, without modifier and key code,
      // so it still takes one byte of the sequence.
      EXPECT_EQ(EncodeSequenceText(text).toHex(' '), "f0") << what;
      EXPECT_EQ(UnknownTokens(text).size(), 1) << what << ": the byte budget shows it";
    }
    Main().btnDeleteClick();
    EXPECT_EQ(Preamble(), "") << what << ": Delete takes the added key as a whole";
  }
}

TEST_F(SequenceEditingTest, DeleteRemovesTheLastKeyOfTheCheckedSequence) {
  // Each list holds the text expected after the first, second and later presses on one starting
  // text. The first case presses once more on an empty text, which must stay empty. The
  // 300-character case is longer than the encoder reads, yet Delete still works at its very end.
  const QList<std::pair<QString, QStringList>> cases = {
      {"<Tab>ab<Enter>", {"<Tab>ab", "<Tab>a", "<Tab>", "", ""}},
      {"<<>", {"<", ""}},
      {"x<>>", {"x<>", "x", ""}},
      {"<a>b>", {"<a>b", "<a>", ""}},
      {"abc>", {"abc", "ab"}},
      {QString(300, 'a') + "<Enter>", {QString(300, 'a'), QString(299, 'a')}},
  };
  // The checked radio button decides which of the two sequences Delete edits. The other label
  // holds "<F1>" throughout, so a press that reached the wrong sequence would show.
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

// The tokens the encoder reads in a text, from its code page 1255 form, without the encoder's
// limits on length and count.
QList<QByteArray> EncoderTokens(const QString& text) {
  // NextToken takes each token off the front of rest, and an empty token ends the loop. Passing
  // the full size of rest as the limit is what lifts the length limit.
  QByteArray rest = ToCodePageWithPositions(text).bytes;
  QList<QByteArray> tokens;
  for (QByteArray token; NextToken(rest, int(rest.size()), token), !token.isEmpty();)
    tokens.append(token);
  return tokens;
}

// Each case is checked twice: against the written expectation, and against the encoder's tokens
// without the last one. The second check compares tokens and not text, as "<<" and "<" read as the
// same token. That is why "<<>" may become "<".
TEST(DeleteLastKeyTest, RemovesExactlyTheLastKeyTheEncoderReads) {
  const QList<std::pair<QString, QString>> cases = {
      {"", ""},
      {"a", ""},
      {"<Tab>ab<Enter>", "<Tab>ab"},
      {"<Ctrl<>", ""},  // Ctrl with "<", from Add key
      {"x<Alt<>", "x"},
      {"<a<b>", ""},    // one token, which names no key
      {"<<a>", "<<a"},  // "<", "a", ">": one press, one key
      {"<<>", "<"},     // "<", ">"; the final "<<" is shortened to "<"
      {"<<<<>", "<<<"},
      {"<<<>", "<"},
      {">>>", ">>"},
      {"<>", ""},
      {"a<", "a"},
      {"abc>", "abc"},
      {"x<>>", "x<>"},
      {"<Enter", "<Ente"},  // no ">": every character is a key
      {QString(300, 'a') + "<F1>", QString(300, 'a')},
      {QStringLiteral("a\u05d0"), "a"},      // Hebrew alef, one byte in code page 1255
      {QStringLiteral("a\U0001F600"), "a"},  // outside the BMP: one key, two UTF-16 units
      {QStringLiteral("ab\u200b"), "a"},     // a character the code page drops is no key
      {QStringLiteral("\u200b"), ""},
  };
  for (const auto& [text, expected] : cases) {
    const QString after = DeleteLastKey(text);
    EXPECT_EQ(after, expected) << text.left(40).toStdString();
    QList<QByteArray> tokens = EncoderTokens(text);
    // An empty text, or one whose characters the code page drops, has no tokens, and removeLast
    // must not be called on an empty list.
    if (!tokens.isEmpty()) tokens.removeLast();
    EXPECT_EQ(EncoderTokens(after), tokens) << text.left(40).toStdString();
  }
}

// Every text that Add key, typing and the on-screen keyboard append is one key for the encoder,
// whatever stands before it, and Delete takes it away as a whole.
TEST_F(SequenceEditingTest, DeleteTakesBackEveryKeyTheWindowAdds) {
  QStringList added;
  // Starts from an empty label so that the text recorded is what this one action added. An action
  // that adds nothing records an empty text, which has no token and so fails the one-token check
  // below.
  const auto record = [&](const std::function<void()>& add) {
    Controls().lblTrack2Preamble->SetSequence(QString());
    add();
    if (!added.contains(Preamble())) added.append(Preamble());
  };
  for (int row = 0; row < Controls().ListBoxKeys->count(); ++row) {
    for (int modifier = kNone; modifier <= kAlt; ++modifier)
      record([&] { AddKey(modifier, Controls().ListBoxKeys->item(row)->text()); });
  }
  // Checkable buttons toggle when clicked and are left out; the other buttons are each clicked
  // once.
  for (QPushButton* button : Controls().TouchKeyboard1->findChildren<QPushButton*>()) {
    if (!button->isCheckable()) record([&] { QTest::mouseClick(button, Qt::LeftButton); });
  }
  // For printable ASCII the Qt::Key value is the character code, with letters as capitals: "a" is
  // sent as key 0x41 with the text "a".
  for (char16_t c = 0x20; c <= 0x7E; ++c)
    record([&] { Type(Main().windowHandle(), {Qt::Key(QChar(c).toUpper().unicode()), QChar(c)}); });
  for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Return, Qt::Key_F5,
                      Qt::Key_PageDown, Qt::Key_Backspace, Qt::Key_Pause, Qt::Key_CapsLock})
    record([&] { Type(Main().windowHandle(), {key, QString()}); });
  // Guards against the loops above finding next to nothing, which would let the checks below pass
  // without testing much.
  ASSERT_GT(added.size(), 100);

  for (const QString& key : added) EXPECT_EQ(EncoderTokens(key).size(), 1) << key.toStdString();
  // Tries every ordered pair, since a text must not merge with the one before it: a bare "<"
  // followed by a bare ">" would read as the single token "<>". With more than 100 texts there are
  // over 10,000 pairs, so the first failure stops the test.
  for (const QString& before : added) {
    for (const QString& key : added) {
      ASSERT_EQ(DeleteLastKey(before + key), before)
          << before.toStdString() << " + " << key.toStdString();
    }
  }
}

TEST_F(SequenceEditingTest, ALongSequenceScrollsToItsEnd) {
  QScrollBar* scroll = Controls().ScrollBox1->horizontalScrollBar();
  for (int i = 0; i < 40; ++i) AddKey(kNone, "F10");
  // The label must be as wide as its whole text, or the end would be clipped however far the box
  // scrolls. The maximum must be above 0, because otherwise the last check would hold without any
  // scrolling.
  EXPECT_GE(Controls().lblTrack2Preamble->width(),
            Controls().lblTrack2Preamble->fontMetrics().horizontalAdvance(Preamble()));
  EXPECT_GT(scroll->maximum(), 0);
  EXPECT_EQ(scroll->value(), scroll->maximum()) << "the last key added is in view";
}

}  // namespace
