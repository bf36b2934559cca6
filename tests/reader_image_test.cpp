#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <string>

#include "keys/sequence_encoder.h"
#include "keys/setup_record_texts.h"
#include "protocol/reader_image.h"
#include "setup/program_state.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/state_fixture.h"

namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// Readable in failure messages.
std::string HexOf(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// The image of the default setup in custom mode.
QByteArray DefaultImage() { return Hex("00 5A 02 00 00 01 25 00 25") + QByteArray(96, '\xFF'); }

QByteArray ImageBytes() {
  return QByteArray(reinterpret_cast<const char*>(State().reader_image.data()), kReaderMemorySize);
}

void SetSlot(int slot, const QString& text) {
  StringToShortStr(text, State().setup_data.sequences[slot].text);
}

class ReaderImageTest : public StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    SetDefaultSetup();
  }
  SetupRecordTexts texts;
};

TEST_F(ReaderImageTest, DefaultSetupGivesTheDefaultImage) {
  ASSERT_TRUE(BuildReaderImage(texts).Succeeded());
  EXPECT_EQ(HexOf(ImageBytes()), HexOf(DefaultImage()));
}

struct FieldCase {
  const char* name;
  std::function<void()> change;
  std::map<int, QByteArray> expected;  // bytes from an index on that differ from the defaults
};

TEST_F(ReaderImageTest, EachFieldLandsInItsByte) {
  T_setup_data& setup = State().setup_data;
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
      {"fixed setup 7", [] { State().fixed_setup_number = 7; }, {{3, Hex("07")}}},
      {"fixed setup 11", [] { State().fixed_setup_number = 11; }, {{3, Hex("0B")}}},
      {"minimum", [&] { setup.min_chars = 5; }, {{5, Hex("05")}}},
      {"maximum out of the window's range", [&] { setup.max_chars = 200; }, {{6, Hex("C8")}}},
      {"send from 0 wraps", [&] { setup.from_pos = 0; }, {{7, Hex("FF")}}},
      {"send from 37", [&] { setup.from_pos = 37; }, {{7, Hex("24")}}},
      {"send count", [&] { setup.chars_to_send = 0; }, {{8, Hex("00")}}},
      {"preamble", [] { SetSlot(1, "<Enter>"); }, {{9, Hex("00 28 F0")}}},
      {"postamble", [] { SetSlot(4, "<Tab>a"); }, {{57, Hex("00 2B F0 00 04 F0")}}},
      {"32-byte preamble",
       [] { SetSlot(1, QString("<Enter>").repeated(10) + "<delay><delay>"); },
       {{9, Hex("00 28 F0").repeated(10) + Hex("66 66")}}},
      {"Track 1 and 3 slots are not written",
       [] {
         for (int slot : {0, 2, 3, 5}) SetSlot(slot, "<Enter>");
       },
       {}},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    SetDefaultSetup();
    c.change();
    ASSERT_TRUE(BuildReaderImage(texts).Succeeded());
    QByteArray expected = DefaultImage();
    for (const auto& [index, bytes] : c.expected) expected.replace(index, bytes.size(), bytes);
    EXPECT_EQ(HexOf(ImageBytes()), HexOf(expected));
  }
}

TEST_F(ReaderImageTest, ARebuildLeavesNothingOfTheLongerPreambleBefore) {
  SetSlot(1, QString("<Enter>").repeated(10) + "<delay><delay>");
  SetSlot(4, "<Enter><Enter>");
  ASSERT_TRUE(BuildReaderImage(texts).Succeeded());
  SetSlot(1, "<Tab>");
  SetSlot(4, "");
  ASSERT_TRUE(BuildReaderImage(texts).Succeeded());
  QByteArray expected = DefaultImage();
  expected.replace(9, 3, Hex("00 2B F0"));
  EXPECT_EQ(HexOf(ImageBytes()), HexOf(expected));
}

TEST_F(ReaderImageTest, ATooLongPreambleStopsBeforeThePostamble) {
  SetSlot(1, QString("<Enter>").repeated(11));
  SetSlot(4, QString("<Tab>").repeated(11));
  EXPECT_EQ(BuildReaderImage(texts).message, PreambleTooLongMessage());
  EXPECT_EQ(HexOf(ImageBytes()), HexOf(DefaultImage()));
  // The last encoding is the preamble's: the postamble was never read.
  EXPECT_EQ(HexOf(ShortStrBytes(State().global_vars.str_usb_result)),
            HexOf(Hex("00 28 F0").repeated(11)));
}

TEST_F(ReaderImageTest, ATooLongPostambleFailsAfterThePreambleIsStored) {
  SetSlot(1, "<Enter>");
  SetSlot(4, QString("<Tab>").repeated(11));
  EXPECT_EQ(BuildReaderImage(texts).message, PostambleTooLongMessage());
  QByteArray expected = DefaultImage();
  expected.replace(9, 3, Hex("00 28 F0"));
  EXPECT_EQ(HexOf(ImageBytes()), HexOf(expected));
}

TEST_F(ReaderImageTest, ClearingKeepsBytes0And3OfTheImageAndTheReadBackBuffer) {
  State().reader_image.fill(0x77);
  State().read_back_buffer.fill(0xAB);
  ClearReaderImage();
  QByteArray expected_image = DefaultImage();
  expected_image[0] = '\x77';
  expected_image[3] = '\x77';
  EXPECT_EQ(HexOf(ImageBytes()), HexOf(expected_image));
  QByteArray expected_read_back(kReaderMemorySize, '\0');
  expected_read_back[0] = '\xAB';
  expected_read_back[3] = '\xAB';
  const T_reader_image& read_back = State().read_back_buffer;
  EXPECT_EQ(HexOf(QByteArray(reinterpret_cast<const char*>(read_back.data()), kReaderMemorySize)),
            HexOf(expected_read_back));
}

TEST_F(ReaderImageTest, BuildingSetsByte3FromTheFixedSetupNumberEveryTime) {
  State().fixed_setup_number = 7;
  ASSERT_TRUE(BuildReaderImage(texts).Succeeded());
  State().fixed_setup_number = 0;
  ASSERT_TRUE(BuildReaderImage(texts).Succeeded());
  EXPECT_EQ(HexOf(ImageBytes()), HexOf(DefaultImage()));
}

}  // namespace
