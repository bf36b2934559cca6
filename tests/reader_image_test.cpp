/*
 * Checks byte by byte how a setup record becomes the reader's memory image. A test changes the
 * fixture's setup, its sequence slots or the fixed-setup number, calls the fixture's
 * BuildReaderImage and compares the kept image with DefaultImage, patched where a difference is
 * expected. Images are compared as hex text, so a failure shows the bytes. Further tests cover
 * sequences that are too long, rebuilding over an earlier image and the two clearing functions.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <string>

#include "keys/sequence_encoder.h"
#include "protocol/reader_image.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/state_fixture.h"

namespace {

// fromHex skips the spaces between the byte pairs.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// Readable in failure messages.
std::string HexOf(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// The image of the default setup in custom mode.
QByteArray DefaultImage() { return Hex("00 5A 02 00 00 01 25 00 25") + QByteArray(96, '\xFF'); }

// Copies the bytes, so the result does not follow later changes to the image.
QByteArray Bytes(const T_reader_image& image) {
  return QByteArray(reinterpret_cast<const char*>(image.data()), kReaderMemorySize);
}

// Builds the image from the fixture's setup record and fixed-setup number, with the record's
// Track 2 texts, and keeps it.
class ReaderImageTest : public StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    SetDefaultSetup(setup);
  }
  // The :: is needed: inside the fixture the plain name finds this method, which hides the free
  // function. The image is kept even when the outcome is a failure, and the tests with too long
  // sequences rely on that.
  SequenceOutcome BuildReaderImage() {
    BuiltReaderImage built = ::BuildReaderImage(
        setup, fixed_setup_number, ShortStrToString(setup.sequences[kTrack2PreambleSlot].text),
        ShortStrToString(setup.sequences[kTrack2PostambleSlot].text));
    reader_image = built.reader_image;
    return built.outcome;
  }
  QByteArray ImageBytes() const { return Bytes(reader_image); }
  void SetSlot(int slot, const QString& text) {
    StringToShortStr(text, setup.sequences[slot].text);
  }

  T_setup_data setup{};
  uint8_t fixed_setup_number = 0;
  T_reader_image reader_image{};
};

TEST_F(ReaderImageTest, DefaultSetupGivesTheDefaultImage) {
  ASSERT_TRUE(BuildReaderImage().Succeeded());
  EXPECT_EQ(HexOf(ImageBytes()), HexOf(DefaultImage()));
}

struct FieldCase {
  const char* name;
  // Edits the fixture's members through captured references, so it has to run after they are reset
  // and before the build.
  std::function<void()> change;
  std::map<int, QByteArray> expected;  // bytes from an index on that differ from the defaults
};

// The track flags add up in byte 2: track 1 is 1, track 2 is 2, track 3 is 4 and AAMVA is 8. Track
// 2 is on by default, so track 1 gives 03 and all four give 0F. The start position is stored less
// one: 37 becomes 36, hex 24, and 0 wraps to FF. The preamble starts at byte 9, the postamble at
// byte 57.
TEST_F(ReaderImageTest, EachFieldLandsInItsByte) {
  const FieldCase cases[] = {
      {"track 1", [&] { setup.track1 = 1; }, {{2, Hex("03")}}},
      {"track 2 off", [&] { setup.track2 = 0; }, {{2, Hex("00")}}},
      {"track 3", [&] { setup.track3 = 1; }, {{2, Hex("06")}}},
      {"AAMVA", [&] { setup.aamva = 1; }, {{2, Hex("0A")}}},
      {"all tracks", [&] { setup.track1 = setup.track3 = setup.aamva = 1; }, {{2, Hex("0F")}}},
      {"any non-zero flag byte", [&] { setup.track1 = 0x80; }, {{2, Hex("03")}}},
      {"checksum", [&] { setup.checksum = 1; }, {{4, Hex("01")}}},
      {"BF checksum", [&] { setup.bf_checksum = 1; }, {{4, Hex("02")}}},
      {"both checksums", [&] { setup.checksum = setup.bf_checksum = 1; }, {{4, Hex("03")}}},
      {"fixed setup 7", [&] { fixed_setup_number = 7; }, {{3, Hex("07")}}},
      {"fixed setup 11", [&] { fixed_setup_number = 11; }, {{3, Hex("0B")}}},
      {"minimum", [&] { setup.min_chars = 5; }, {{5, Hex("05")}}},
      {"maximum out of the window's range", [&] { setup.max_chars = 200; }, {{6, Hex("C8")}}},
      {"send from 0 wraps", [&] { setup.from_pos = 0; }, {{7, Hex("FF")}}},
      {"send from 37", [&] { setup.from_pos = 37; }, {{7, Hex("24")}}},
      {"send count", [&] { setup.chars_to_send = 0; }, {{8, Hex("00")}}},
      {"preamble", [&] { SetSlot(1, "<Enter>"); }, {{9, Hex("00 28 F0")}}},
      {"postamble", [&] { SetSlot(4, "<Tab>a"); }, {{57, Hex("00 2B F0 00 04 F0")}}},
      {"32-byte preamble",
       [&] { SetSlot(1, QString("<Enter>").repeated(10) + "<delay><delay>"); },
       {{9, Hex("00 28 F0").repeated(10) + Hex("66 66")}}},
      {"Track 1 and 3 slots are not written",
       [&] {
         for (int slot : {0, 2, 3, 5}) SetSlot(slot, "<Enter>");
       },
       {}},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One fixture serves all rows, so the record and the fixed-setup number go back to their
    // defaults before the next change.
    setup = T_setup_data{};
    fixed_setup_number = 0;
    SetDefaultSetup(setup);
    c.change();
    ASSERT_TRUE(BuildReaderImage().Succeeded());
    QByteArray expected = DefaultImage();
    // Replaces as many bytes as it inserts, so the image keeps its length and the bytes after the
    // patch stay in place.
    for (const auto& [index, bytes] : c.expected) expected.replace(index, bytes.size(), bytes);
    EXPECT_EQ(HexOf(ImageBytes()), HexOf(expected));
  }
}

TEST_F(ReaderImageTest, ARebuildLeavesNothingOfTheLongerPreambleBefore) {
  // Ten times three bytes plus two for the delays make 32, the longest preamble accepted. The next
  // build stores 3 bytes, so bytes 12 to 40 must be FF again.
  SetSlot(1, QString("<Enter>").repeated(10) + "<delay><delay>");
  SetSlot(4, "<Enter><Enter>");
  ASSERT_TRUE(BuildReaderImage().Succeeded());
  SetSlot(1, "<Tab>");
  SetSlot(4, "");
  ASSERT_TRUE(BuildReaderImage().Succeeded());
  QByteArray expected = DefaultImage();
  expected.replace(9, 3, Hex("00 2B F0"));
  EXPECT_EQ(HexOf(ImageBytes()), HexOf(expected));
}

TEST_F(ReaderImageTest, ATooLongPreambleStopsBeforeThePostamble) {
  SetSlot(1, QString("<Enter>").repeated(11));
  // Eleven keys make 33 bytes, one too many. Both sequences are too long on purpose: the message
  // tells which one was checked first.
  SetSlot(4, QString("<Tab>").repeated(11));
  EXPECT_EQ(BuildReaderImage().message, PreambleTooLongMessage());
  EXPECT_EQ(HexOf(ImageBytes()), HexOf(DefaultImage()));
}

TEST_F(ReaderImageTest, ATooLongPostambleFailsAfterThePreambleIsStored) {
  SetSlot(1, "<Enter>");
  SetSlot(4, QString("<Tab>").repeated(11));
  EXPECT_EQ(BuildReaderImage().message, PostambleTooLongMessage());
  QByteArray expected = DefaultImage();
  expected.replace(9, 3, Hex("00 28 F0"));
  EXPECT_EQ(HexOf(ImageBytes()), HexOf(expected));
}

TEST_F(ReaderImageTest, ClearingKeepsBytes0And3OfTheImageAndTheReadBackBuffer) {
  // The fill values differ from what clearing writes, so a kept byte can be told from a cleared
  // one.
  reader_image.fill(0x77);
  T_reader_image read_back_buffer;
  read_back_buffer.fill(0xAB);
  ClearReaderImage(reader_image);
  ClearReadBackBuffer(read_back_buffer);
  QByteArray expected_image = DefaultImage();
  expected_image[0] = '\x77';
  expected_image[3] = '\x77';
  EXPECT_EQ(HexOf(ImageBytes()), HexOf(expected_image));
  QByteArray expected_read_back(kReaderMemorySize, '\0');
  expected_read_back[0] = '\xAB';
  expected_read_back[3] = '\xAB';
  EXPECT_EQ(HexOf(Bytes(read_back_buffer)), HexOf(expected_read_back));
}

// Going from 7 back to 0 shows that 0 is written like any other number; otherwise byte 3 would
// still hold 07.
TEST_F(ReaderImageTest, BuildingSetsByte3FromTheFixedSetupNumberEveryTime) {
  fixed_setup_number = 7;
  ASSERT_TRUE(BuildReaderImage().Succeeded());
  fixed_setup_number = 0;
  ASSERT_TRUE(BuildReaderImage().Succeeded());
  EXPECT_EQ(HexOf(ImageBytes()), HexOf(DefaultImage()));
}

}  // namespace
