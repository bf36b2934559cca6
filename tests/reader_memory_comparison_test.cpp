/*
 * Checks how two reader memories are compared: which setup fields differ, with both values as
 * text, and at which addresses. Setups are built into images, since the comparison itself sees
 * nothing but bytes. A table changes one field at a time against the default setup, and separate
 * tests cover several changes, stray bytes and equal memories. A random test then checks the
 * general rule that the verdict follows the equality of the images.
 */
#include "protocol/reader_memory_comparison.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <random>
#include <string>

#include "protocol/reader_image.h"
#include "setup/setup_files.h"
#include "tests/support/qt_printers.h"

namespace {

// A setup as the reader gets it: the record, the fixed-setup number and the Track 2 texts.
struct ReaderSetup {
  T_setup_data data{};
  uint8_t fixed = 0;
  QString preamble;
  QString postamble;

  // Starts from the default setup, so a test states nothing but what it changes.
  ReaderSetup() { SetDefaultSetup(data); }
  T_reader_image Image() const {
    const BuiltReaderImage built = BuildReaderImage(data, fixed, preamble, postamble);
    // A failed build is reported without stopping the test, because a function that returns a
    // value can't use the ASSERT macros.
    EXPECT_TRUE(built.outcome.Succeeded());
    return built.reader_image;
  }
};

ReaderMemoryComparison Compare(const ReaderSetup& first, const ReaderSetup& second) {
  return CompareReaderMemories(first.Image(), second.Image());
}

QStringList Keys(const ReaderMemoryComparison& comparison) {
  QStringList keys;
  for (const FieldDifference& field : comparison.fields) keys << field.key;
  return keys;
}

QList<int> Addresses(const ReaderMemoryComparison& comparison) {
  QList<int> addresses;
  for (const AddressDifference& difference : comparison.addresses) addresses << difference.address;
  return addresses;
}

// Each row changes one field of a default setup, so exactly one field may be reported. Tracks 1
// and 2 and AAMVA share address 2, and both checksum options share address 4; there the field has
// to be told apart by its bits. A text takes three bytes for a key: <F2>a covers addresses 9 to
// 14, and <Enter> in the postamble 57 to 59. Against an empty text these bytes all differ, because
// the unused area is filled with 0xFF.
TEST(ReaderMemoryComparisonTest, EachFieldIsNamedWithBothValuesAndItsAddresses) {
  struct Case {
    const char* change;
    std::function<void(ReaderSetup&)> apply;
    QString key;
    QString name;
    QString first;
    QString second;
    QList<int> addresses;
  };
  const Case cases[] = {
      {"track 1 on",
       [](ReaderSetup& s) { s.data.track1 = 1; },
       "track1",
       "ISO Track 1",
       "off",
       "on",
       {2}},
      {"track 2 off",
       [](ReaderSetup& s) { s.data.track2 = 0; },
       "track2",
       "ISO Track 2",
       "on",
       "off",
       {2}},
      {"AAMVA on",
       [](ReaderSetup& s) { s.data.aamva = 1; },
       "aamva",
       "AAMVA (Driver's License)",
       "off",
       "on",
       {2}},
      {"checksum on",
       [](ReaderSetup& s) { s.data.checksum = 1; },
       "checksum",
       "Add CHECKSUM to data",
       "off",
       "on",
       {4}},
      {"BF checksum on",
       [](ReaderSetup& s) { s.data.bf_checksum = 1; },
       "bf_checksum",
       "BF Special Checksum Mode",
       "off",
       "on",
       {4}},
      {"min 5",
       [](ReaderSetup& s) { s.data.min_chars = 5; },
       "min_chars",
       "Min characters in Track 2",
       "1",
       "5",
       {5}},
      {"max 20",
       [](ReaderSetup& s) { s.data.max_chars = 20; },
       "max_chars",
       "Max characters in Track 2",
       "37",
       "20",
       {6}},
      {"from 3",
       [](ReaderSetup& s) { s.data.from_pos = 3; },
       "from_pos",
       "Send from position",
       "1",
       "3",
       {7}},
      {"send 10",
       [](ReaderSetup& s) { s.data.chars_to_send = 10; },
       "chars_to_send",
       "Number of characters to send",
       "37",
       "10",
       {8}},
      {"preamble",
       [](ReaderSetup& s) { s.preamble = QStringLiteral("<F2>a"); },
       "preamble",
       "Track 2 preamble",
       "",
       "<F2>a",
       {9, 10, 11, 12, 13, 14}},
      {"postamble",
       [](ReaderSetup& s) { s.postamble = QStringLiteral("<Enter>"); },
       "postamble",
       "Track 2 postamble",
       "",
       "<Enter>",
       {57, 58, 59}},
      {"fixed 3",
       [](ReaderSetup& s) { s.fixed = 3; },
       "fixed_setup",
       "Fixed setup",
       "none (custom setup)",
       "3",
       {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    ReaderSetup changed;
    c.apply(changed);
    const ReaderMemoryComparison comparison = Compare(ReaderSetup{}, changed);
    EXPECT_FALSE(comparison.Same());
    // This has to stop the test on a mismatch, since front() of an empty list is undefined.
    ASSERT_EQ(comparison.fields.size(), 1);
    const FieldDifference& field = comparison.fields.front();
    EXPECT_EQ(field.key, c.key);
    EXPECT_EQ(field.name, c.name);
    EXPECT_EQ(field.first, c.first);
    EXPECT_EQ(field.second, c.second);
    // The equal size together with the lookups below compares the addresses as sets, so their
    // order is not tested here.
    EXPECT_EQ(Addresses(comparison).size(), c.addresses.size());
    for (const int address : c.addresses) EXPECT_TRUE(Addresses(comparison).contains(address));
    EXPECT_EQ(comparison.Summary(), c.name);
  }
}

TEST(ReaderMemoryComparisonTest, SeveralFieldsAreListedInTheOrderOfTheSetup) {
  ReaderSetup first;
  ReaderSetup second;
  // The fixed setup is changed first but expected last: the list follows the order of the fields,
  // not that of the changes. The addresses have an order of their own, ascending, so the fixed
  // setup at address 3 comes before the maximum at address 6.
  second.fixed = 11;
  second.data.track3 = 1;
  second.data.max_chars = 2;
  const ReaderMemoryComparison comparison = Compare(first, second);
  EXPECT_EQ(Keys(comparison), (QStringList{"track3", "max_chars", "fixed_setup"}));
  EXPECT_EQ(comparison.Summary(),
            QStringLiteral("ISO Track 3, Max characters in Track 2, Fixed setup"));
  EXPECT_EQ(Addresses(comparison), (QList<int>{2, 3, 6}));
  // Index 1 is address 3, the fixed setup number: 0 for a custom setup against 11, which is 0x0B.
  EXPECT_EQ(comparison.addresses[1].first, 0x00);
  EXPECT_EQ(comparison.addresses[1].second, 0x0B);
}

// A byte that no field holds still makes the memories differ: the bytes are the truth.
TEST(ReaderMemoryComparisonTest, BytesNoFieldHoldsDifferWithoutAField) {
  const T_reader_image image = ReaderSetup{}.Image();
  T_reader_image stray = image;
  // The postamble is empty and ends at address 57, so decoding stops there and no field reaches
  // address 100.
  stray[100] = 0x28;  // after the postamble's end
  T_reader_image header = image;
  header[0] = 0x01;
  for (const T_reader_image& other : {stray, header}) {
    const ReaderMemoryComparison comparison = CompareReaderMemories(image, other);
    EXPECT_FALSE(comparison.Same());
    EXPECT_TRUE(comparison.fields.isEmpty());
    ASSERT_EQ(comparison.addresses.size(), 1);
  }
  // With no field to name, the summary falls back to the address, so a difference never yields an
  // empty text.
  EXPECT_EQ(CompareReaderMemories(image, stray).Summary(), QStringLiteral("memory 100"));
}

TEST(ReaderMemoryComparisonTest, EqualMemoriesAreTheSameWithNothingListed) {
  ReaderSetup setup;
  setup.fixed = 4;
  setup.preamble = QStringLiteral("<Tab>");
  const ReaderMemoryComparison comparison = Compare(setup, setup);
  EXPECT_TRUE(comparison.Same());
  EXPECT_TRUE(comparison.fields.isEmpty());
  EXPECT_TRUE(comparison.Summary().isEmpty());
}

// For random setups A and B (B is A with a few fields drawn again, often to the same value):
// the comparison says "same" exactly when the images are equal, and for images built from setups
// it names a field exactly when they differ.
TEST(ReaderMemoryComparisonTest, SameExactlyWhenTheImagesAreEqual) {
  // A fixed seed, so that a failure comes back on every run.
  std::mt19937 random(20261215);  // NOLINT(bugprone-random-generator-seed)
  const auto pick = [&random](int count) {
    // Both bounds are inclusive, so pick(3) gives 0, 1 or 2 and pick(count) can index an array of
    // count elements.
    return std::uniform_int_distribution<int>(0, count - 1)(random);
  };
  const QString texts[] = {QString(), QStringLiteral("a"), QStringLiteral("<Enter>"),
                           QStringLiteral("<F2>b<Tab>")};
  // The ranges are kept small so that a second draw often hits the old value. The last draw gives
  // 0 about half the time and otherwise 1 to 11, the numbers of the fixed setups.
  const std::function<void(ReaderSetup&)> draws[] = {
      [&](ReaderSetup& s) { s.data.track1 = static_cast<uint8_t>(pick(2)); },
      [&](ReaderSetup& s) { s.data.track2 = static_cast<uint8_t>(pick(2)); },
      [&](ReaderSetup& s) { s.data.track3 = static_cast<uint8_t>(pick(2)); },
      [&](ReaderSetup& s) { s.data.aamva = static_cast<uint8_t>(pick(2)); },
      [&](ReaderSetup& s) { s.data.checksum = static_cast<uint8_t>(pick(2)); },
      [&](ReaderSetup& s) { s.data.bf_checksum = static_cast<uint8_t>(pick(2)); },
      [&](ReaderSetup& s) { s.data.min_chars = static_cast<uint8_t>(1 + pick(3)); },
      [&](ReaderSetup& s) { s.data.max_chars = static_cast<uint8_t>(35 + pick(3)); },
      [&](ReaderSetup& s) { s.data.from_pos = static_cast<uint8_t>(1 + pick(3)); },
      [&](ReaderSetup& s) { s.data.chars_to_send = static_cast<uint8_t>(35 + pick(3)); },
      [&](ReaderSetup& s) { s.preamble = texts[pick(4)]; },
      [&](ReaderSetup& s) { s.postamble = texts[pick(4)]; },
      [&](ReaderSetup& s) { s.fixed = static_cast<uint8_t>(pick(2) * (1 + pick(11))); },
  };
  constexpr int kDraws = static_cast<int>(std::size(draws));
  int same = 0;
  int different = 0;
  for (int round = 0; round < 2000; ++round) {
    ReaderSetup a;
    for (const auto& draw : draws) draw(a);
    ReaderSetup b = a;
    // Zero, one or two fields are drawn again. Zero comes up in about a third of the 2000 rounds,
    // some 667, which alone keeps the count of equal pairs well above the 200 demanded below.
    for (int changes = pick(3); changes > 0; --changes) draws[pick(kDraws)](b);
    const T_reader_image image_a = a.Image();
    const T_reader_image image_b = b.Image();
    const ReaderMemoryComparison comparison = CompareReaderMemories(image_a, image_b);
    ASSERT_EQ(comparison.Same(), image_a == image_b) << "round " << round;
    ASSERT_EQ(comparison.fields.isEmpty(), image_a == image_b) << "round " << round;
    // Swapping the two memories may swap the values but never the verdict.
    ASSERT_EQ(CompareReaderMemories(image_b, image_a).Same(), comparison.Same());
    (comparison.Same() ? same : different) += 1;
  }
  // Both answers were met often enough to mean something.
  EXPECT_GT(same, 200);
  EXPECT_GT(different, 200);
}

}  // namespace
