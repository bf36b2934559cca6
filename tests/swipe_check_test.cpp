/*
 * Checks how arriving keys are split into preamble, card data and postamble and judged against a
 * SwipeExpectation. A table of cases gives the expectation and the arriving keys in sequence
 * notation, runs them through CheckSwipe, and compares a verdict and a difference text per part.
 * CheckSwipe takes two layouts: first the one the keys typed on, then the one the setup assumes.
 * Separate tests cover the text shown for each part, keeping card characters out of the messages,
 * when a swipe counts as complete, and how presses and releases are folded into keys.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "keys/sequence_encoder.h"
#include "typing/swipe_check.h"
#include "typing/swipe_keys.h"
#include "typing/typing_layout.h"

namespace {

// Builds each layout once, on first use, and hands out references that stay valid for the whole
// run. A name other than "il" gives the us layout, so a misspelt name in a case would quietly test
// us.
const TypingLayout& Layout(const QString& name) {
  static const TypingLayout us(QStringLiteral("us"));
  static const TypingLayout il(QStringLiteral("il"));
  return name == QStringLiteral("il") ? il : us;
}

// The keys a text in the sequence notation presses.
QList<SwipeKey> Keys(const char* notation) {
  return KeysOfEncodedSequence(EncodeSequenceText(QString::fromUtf8(notation)));
}

// The limits here decide the numbers in the expected messages. Positions 1 to 37 leave room for 37
// characters, but only 24 are sent, so the upper limit is 24; the lower one is 10. Changing a
// number here means changing those texts too.
SwipeExpectation Expecting(const char* preamble, const char* postamble) {
  SwipeExpectation expectation;
  expectation.preamble = QString::fromUtf8(preamble);
  expectation.postamble = QString::fromUtf8(postamble);
  expectation.min_chars = 10;
  expectation.max_chars = 37;
  expectation.from_pos = 1;
  expectation.chars_to_send = 24;
  return expectation;
}

// Rows fill these fields by position, so a new field in the middle shifts the values of every row
// after it.
struct SwipeCase {
  const char* what;
  SwipeExpectation expectation;
  const char* layout;
  // What the reader typed, in the notation.
  const char* arrived;
  // One letter per part: '+' as expected, '-' differs.
  const char* verdicts;
  // A text each differing part's differences must hold, or empty.
  const char* preamble_says;
  const char* data_says;
  const char* postamble_says;
};

// GoogleTest finds this overload by argument lookup and prints the case's text in its output. The
// suite is instantiated without a name generator because these texts hold spaces, which test names
// may not.
void PrintTo(const SwipeCase& c, std::ostream* out) { *out << c.what; }

class SwipeCheckTest : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(SwipeCheckTest, JudgesEachPart) {
  const SwipeCase& c = GetParam();
  const SwipeCheck check = CheckSwipe(c.expectation, Keys(c.arrived),
                                      Layout(QString::fromLatin1(c.layout)), Layout("us"));
  QString verdicts;
  // The parts come in the order preamble, data, postamble, so "+-+" means that only the data
  // differs. The array of expected texts below relies on the same order.
  for (const SwipePartCheck& part : check.parts) verdicts += part.as_expected ? u'+' : u'-';
  EXPECT_EQ(verdicts, QString::fromLatin1(c.verdicts));
  EXPECT_EQ(check.Matched(), verdicts == QStringLiteral("+++"));
  const char* says[] = {c.preamble_says, c.data_says, c.postamble_says};
  for (int i = 0; i < 3; ++i) {
    const SwipePartCheck& part = check.parts.at(i);
    // A part lists differences exactly when it is not as expected: a failed part must give a
    // reason, and a good one must not complain.
    EXPECT_EQ(part.differences.isEmpty(), part.as_expected) << i;
    EXPECT_TRUE(part.differences.join(u'|').contains(QString::fromUtf8(says[i])))
        << i << ": " << part.differences.join(u'|').toStdString();
  }
}

// Takes and returns the expectation by value, so a case can wrap Expecting in place without
// affecting others.
SwipeExpectation WithChecksum(SwipeExpectation expectation) {
  expectation.checksum = true;
  return expectation;
}

SwipeExpectation Window(SwipeExpectation expectation, int from, int count) {
  expectation.from_pos = from;
  expectation.chars_to_send = count;
  return expectation;
}

// Lengths at the limits: 4580123456789012=25121234 has 16 + 1 + 8 = 25 characters, one above the
// 24 sent, so it fails alone and passes once a checksum adds one. Starting at 30 with 37 as the
// last position leaves 37 - 30 + 1 = 8 characters although 20 were asked for, so 12 are too many.
// In the layout mismatch the right key arrives, yet the part differs because that key types
// another character on il.
INSTANTIATE_TEST_SUITE_P(
    Swipes, SwipeCheckTest,
    ::testing::Values(
        SwipeCase{"sound", Expecting("<F2>", "<Enter>"), "us", "<F2>4580123456789012=2512<Enter>",
                  "+++", "", "", ""},
        SwipeCase{"sound with the separators and sentinels", Expecting("", "<Tab><Enter>"), "us",
                  ";4580123456789012=2512?<Tab><Enter>", "+++", "", "", ""},
        SwipeCase{"sound with shifted preamble keys", Expecting("ID:", ""), "us",
                  "ID:4580123456789012", "+++", "", "", ""},
        SwipeCase{"missing Enter", Expecting("<F2>", "<Enter>"), "us", "<F2>4580123456789012",
                  "++-", "", "", "expected <Enter>, nothing came"},
        SwipeCase{"wrong postamble key", Expecting("<F2>", "<Enter>"), "us",
                  "<F2>4580123456789012<Tab>", "++-", "", "", "expected <Enter>, came <Tab>"},
        SwipeCase{"wrong preamble key", Expecting("<F2>", "<Enter>"), "us",
                  "<F3>4580123456789012<Enter>", "-++", "expected <F2>, came <F3>", "", ""},
        SwipeCase{"missing preamble", Expecting("<F2>", "<Enter>"), "us", "4580123456789012<Enter>",
                  "-++", "expected <F2>, nothing came", "", ""},
        SwipeCase{"short data", Expecting("<F2>", "<Enter>"), "us", "<F2>45801<Enter>", "+-+", "",
                  "5 characters came, at least 10 expected", ""},
        SwipeCase{"no data", Expecting("<F2>", "<Enter>"), "us", "<F2><Enter>", "+-+", "",
                  "no card data came", ""},
        SwipeCase{"long data", Expecting("<F2>", "<Enter>"), "us",
                  "<F2>4580123456789012=25121234<Enter>", "+-+", "",
                  "25 characters came, at most 24 expected", ""},
        SwipeCase{"a checksum allows one more", WithChecksum(Expecting("<F2>", "<Enter>")), "us",
                  "<F2>4580123456789012=25121234<Enter>", "+++", "", "", ""},
        SwipeCase{"the window shortens the data", Window(Expecting("", "<Enter>"), 30, 20), "us",
                  "012345678901<Enter>", "+-+", "", "at most 8 expected", ""},
        SwipeCase{"letters are no card data", Expecting("", "<Enter>"), "us",
                  "4580123456789012AB<Enter>", "+-+", "", "2 of them not Track 2 characters", ""},
        SwipeCase{"layout mismatch", Expecting("a", "<Enter>"), "il", "a4580123456789012<Enter>",
                  "-++", "types ש on il where the setup expects a", "", ""},
        SwipeCase{"keys without letters type alike on il", Expecting("<F2>", "<Enter>"), "il",
                  "<F2>4580123456789012<Enter>", "+++", "", "", ""}));

TEST(SwipeCheck, ShowsWhatEachPartTypedOnTheLayout) {
  // The a and b keys type Hebrew letters on il while the digits stay the same, so the typed text
  // must come from the first layout, not from the one of the setup.
  const SwipeCheck check = CheckSwipe(Expecting("ab", "<Enter>"), Keys("ab1234567890<Enter>"),
                                      Layout("il"), Layout("us"));
  EXPECT_EQ(check.Part(SwipePart::kPreamble).typed, u"שנ"_qs);
  EXPECT_EQ(check.Part(SwipePart::kData).typed, u"1234567890"_qs);
  EXPECT_EQ(check.Part(SwipePart::kPostamble).typed, u"⏎"_qs);
  EXPECT_EQ(check.layout, QStringLiteral("il"));
}

TEST(SwipeCheck, NeverNamesTheCardsCharacters) {
  const SwipeCheck check =
      CheckSwipe(Expecting("", "<Enter>"), Keys("987X<Enter>"), Layout("us"), Layout("us"));
  // The data is chosen so that 9, 8, 7 and X cannot appear for a harmless reason. The messages may
  // name counts and limits such as 4 and 10, so card data with a 1 or a 4 in it would fail here
  // without anything having leaked.
  const QString told = SwipeCheckLine(check) + check.Part(SwipePart::kData).rule;
  EXPECT_FALSE(check.Matched());
  for (const QChar c : QStringLiteral("987X")) EXPECT_FALSE(told.contains(c)) << told.toStdString();
}

TEST(SwipeCheck, ASwipeEndsWithTheWholePostambleAfterSomeData) {
  const SwipeExpectation expectation = Expecting("<Enter>", "<Tab><Enter>");
  EXPECT_FALSE(SwipeComplete(expectation, Keys("<Enter>")));
  // The preamble ends with the same key as the postamble, so a match on the last keys alone is not
  // enough: here the postamble is whole but no data lies between. The swipe that completes has
  // just three characters, below the minimum of 10, so length plays no part in completion.
  EXPECT_FALSE(SwipeComplete(expectation, Keys("<Enter><Tab><Enter>")));
  EXPECT_FALSE(SwipeComplete(expectation, Keys("<Enter>123<Enter>")));
  EXPECT_TRUE(SwipeComplete(expectation, Keys("<Enter>123<Tab><Enter>")));
  EXPECT_FALSE(SwipeComplete(Expecting("<F2>", ""), Keys("<F2>123")));
}

// Presses and releases as a keyboard driver reports them.
TEST(SwipeKeyCollector, FoldsHeldModifiersIntoTheirKeyAndKeepsLoneOnes) {
  SwipeKeyCollector collector;
  collector.Press(QStringLiteral("Shift"));
  collector.Press(QStringLiteral("a"));
  collector.Release(QStringLiteral("a"));
  collector.Release(QStringLiteral("Shift"));
  collector.Press(QStringLiteral("Ctrl"));
  collector.Release(QStringLiteral("Ctrl"));
  collector.Press(QStringLiteral("PgUp"));
  collector.Press(QStringLiteral("less"));
  // Five presses give four keys: Shift is folded into the a, while Ctrl, released with no other
  // key pressed, counts by itself. PgUp and less are never released, which shows that an ordinary
  // key is recorded when it goes down.
  EXPECT_EQ(KeysNotation(collector.Keys()), QStringLiteral("A<Ctrl><PgUp><less>"));
  EXPECT_EQ(collector.Keys().mid(0, 3), Keys("A<Ctrl><PgUp>"));
  collector.Clear();
  EXPECT_TRUE(collector.Keys().isEmpty());
}

}  // namespace
