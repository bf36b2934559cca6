/*
 * Checks how notation text becomes reader bytes, first as plain encoding and then as storage in
 * one of six slots of the reader image. EncodeSequenceText and UnknownTokens are called directly
 * with tables of text and expected bytes. The fixture below encodes a slot's text and copies the
 * bytes into an image filled with 0xFF, but only if the outcome succeeded. Bytes are compared as
 * hex strings, so that a failure shows them in readable form.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <string>

#include "keys/sequence_encoder.h"
#include "protocol/reader_image.h"
#include "tests/support/state_fixture.h"

namespace {

// fromHex skips characters that are not hex digits, so the spaces between bytes in the tables do
// no harm.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// Readable in failure messages.
std::string HexOf(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

QString Repeated(const QString& token, int count) { return token.repeated(count); }

// A notation text and the exact bytes it must encode to.
struct EncodingCase {
  QString text;
  QByteArray bytes;
};

// Every worked example and edge case of the notation, with the bytes the reader must get.
TEST(SequenceEncoderTest, EncodesTheNotation) {
  const QString hebrew_alef = QStringLiteral("\u05D0");
  // A key is three bytes: modifier, key code and the separator F0, so "A" is 02 04 F0. A delay is
  // the single byte 66 without a separator, and a modifier in front of it is ignored. A token that
  // names no key leaves only F0. Names are case-sensitive, as "<ctrla>" shows, though both
  // "<Pgup>" and "<PgUp>" are known.
  const EncodingCase cases[] = {
      {"", {}},
      {"<Enter>", Hex("00 28 F0")},
      {"a", Hex("00 04 F0")},
      {"A", Hex("02 04 F0")},
      {"<CtrlA>", Hex("01 04 F0")},
      {"<delay>", Hex("66")},
      {"<Ctrl>", Hex("01 E0 F0")},
      {"<Ctrl!>", Hex("03 1E F0")},
      {"<Tab>a<Enter>", Hex("00 2B F0 00 04 F0 00 28 F0")},
      {"<Ctrl>a<delay><Enter>", Hex("01 E0 F0 00 04 F0 66 00 28 F0")},
      {"<>", Hex("F0")},
      {"<Insert>", Hex("F0")},
      {"<Backspace>", Hex("F0")},
      {"<ctrla>", Hex("F0")},
      {"<CtrlAltDel>", Hex("F0")},
      {"<Pause>", Hex("F0")},
      {"<<", Hex("02 36 F0")},
      {"<", Hex("02 36 F0")},
      {">>", Hex("02 37 F0")},
      {">", Hex("02 37 F0")},
      {"<<>", Hex("02 36 F0 02 37 F0")},
      {"<>>", Hex("F0 02 37 F0")},
      {"<a", Hex("02 36 F0 00 04 F0")},
      {"<A>", Hex("02 04 F0")},
      {"<CtrlZ>", Hex("01 1D F0")},
      {"<ShiftA>", Hex("02 04 F0")},
      {"<Shift><Tab>", Hex("02 E1 F0 00 2B F0")},
      {"<ShiftTab>", Hex("02 2B F0")},
      {"<Shiftdelay>", Hex("66")},
      {"<Ctrldelay>", Hex("66")},
      {"<Pgup>", Hex("00 4B F0")},
      {"<PgUp>", Hex("00 4B F0")},
      {" ", Hex("F0")},
      {"<Space>", Hex("00 2C F0")},
      {"abc>", Hex("00 04 F0 00 05 F0 00 06 F0 02 37 F0")},
      {"<AltF4>", Hex("04 3D F0")},
      {"<Alt>", Hex("04 E2 F0")},
      {"<Alt?>", Hex("06 38 F0")},
      {"<CtrlShift>", Hex("01 E1 F0")},
      {"a b", Hex("00 04 F0 F0 00 05 F0")},
      {hebrew_alef, Hex("F0")},
      {"<Ctrl" + hebrew_alef + ">", Hex("F0")},
      {QStringLiteral("\u00E9"), Hex("F0")},  // not in code page 1255
      {"<delay><delay>", Hex("66 66")},
  };
  for (const EncodingCase& encoding : cases)
    EXPECT_EQ(HexOf(EncodeSequenceText(encoding.text)), HexOf(encoding.bytes))
        << encoding.text.toStdString();
}

// The token limit cannot make an overlong text seem to fit: even 33 one-byte delays give 33 bytes,
// one more than the 32 a slot takes.
TEST(SequenceEncoderTest, ReadsAtMostThirtyThreeTokensOfAtMost255CodePageBytes) {
  const QByteArray enter = Hex("00 28 F0");
  const QByteArray delay = Hex("66");
  const QByteArray comma_key = Hex("02 36 F0");
  const QString alef = QStringLiteral("\u05D0");  // one byte in code page 1255
  // The Hebrew letter shows that the length limit counts code page bytes: "<", 253 letters and ">"
  // make 255 bytes there, though 508 in UTF-8. With 254 letters the total is 256 and the final ">"
  // falls off. The "<" then uses one of the 33 tokens and leaves 32 for the letters, hence the
  // repeat of 32.
  const EncodingCase cases[] = {
      {Repeated("<Enter>", 10) + Repeated("<delay>", 2), enter.repeated(10) + delay.repeated(2)},
      {Repeated("<Enter>", 11), enter.repeated(11)},
      {Repeated("<delay>", 32), delay.repeated(32)},
      {Repeated("<delay>", 40), delay.repeated(33)},
      {Repeated("a", 40), Hex("00 04 F0").repeated(33)},
      // The closing ">" is byte 255, so the whole text is one bracketed token naming nothing.
      {"<" + Repeated(alef, 253) + ">", Hex("F0")},
      // One byte longer: the ">" is cut off, so "<" is a character and every letter a token.
      {"<" + Repeated(alef, 254) + ">", comma_key + Hex("F0").repeated(32)},
      {"<" + Repeated("-", 254) + ">", comma_key + Hex("00 2D F0").repeated(32)},
  };
  for (const EncodingCase& encoding : cases) {
    SCOPED_TRACE(encoding.text.left(40).toStdString());
    EXPECT_EQ(HexOf(EncodeSequenceText(encoding.text)), HexOf(encoding.bytes));
  }
}

// Unknown tokens come back in text order, brackets included. In the last case the 33 letters use
// up the token limit, so "<Insert>" is token 34 and is not reported.
TEST(SequenceEncoderTest, ListsTheTokensThatNameNoKey) {
  const std::pair<QString, QStringList> cases[] = {
      {"", {}},
      {"<Tab>a<Enter><Ctrl><Shiftdelay><<>>", {}},
      {"<Insert>a <Enter>", {"<Insert>", " "}},
      {"<CtrlAltDel><ctrla><>", {"<CtrlAltDel>", "<ctrla>", "<>"}},
      {QStringLiteral("<Enter>\u05D0"), {QStringLiteral("\u05D0")}},
      {Repeated("a", 33) + "<Insert>", {}},  // past the last token read
  };
  for (const auto& [text, unknown] : cases)
    EXPECT_EQ(UnknownTokens(text), unknown) << text.toStdString();
}

using Texts = std::array<QString, 6>;

// Encodes a slot's text and stores it into the image when it fits, as the image is built.
class EncodeSequenceTest : public StateFixture {
 protected:
  // None of the sequences used here encodes to an 0xFF byte, so any byte that differs from 0xFF
  // afterwards was written by the store.
  void SetUp() override {
    StateFixture::SetUp();
    reader_image.fill(0xFF);
  }
  // The leading :: is needed because this member hides the free function of the same name. A slot
  // text that is too long still updates last_encoding, while only a successful outcome reaches the
  // image.
  SequenceOutcome EncodeSequence(const Texts& slot_texts, uint8_t slot) {
    const EncodedSequence encoded = ::EncodeSequence(slot_texts.at(slot), slot);
    if (encoded.outcome.status != SequenceStatus::NoSuchSlot)
      last_encoding = encoded.str_usb_result;
    if (encoded.outcome.Succeeded()) StoreSequenceBytes(encoded.str_usb_result, slot, reader_image);
    return encoded.outcome;
  }
  // Copies count bytes of the image starting at from; both must lie within the image, as nothing
  // here checks the range.
  QByteArray Image(int from, qsizetype count) const {
    return QByteArray(reinterpret_cast<const char*>(reader_image.data()) + from, count);
  }
  QByteArray LastEncoding() const { return last_encoding; }

  T_reader_image reader_image{};
  QByteArray last_encoding;
  Texts texts;
};

// Slots 0 to 2 store from index 9 and slots 3 to 5 from index 57. The image is refilled for each
// slot, as the three slots of a kind write to the same place and old bytes would hide a missing
// store. Comparing all 105 bytes also shows that nothing else was touched.
TEST_F(EncodeSequenceTest, StoresPreamblesFromIndex9AndPostamblesFromIndex57) {
  const QByteArray bytes = Hex("00 2B F0 00 04 F0 00 28 F0");
  for (uint8_t slot = 0; slot < 6; ++slot) {
    SCOPED_TRACE(int{slot});
    reader_image.fill(0xFF);
    texts[slot] = "<Tab>a<Enter>";
    ASSERT_TRUE(EncodeSequence(texts, slot).Succeeded());
    const int start = slot < 3 ? 9 : 57;
    QByteArray expected(105, '\xFF');
    expected.replace(start, bytes.size(), bytes);
    EXPECT_EQ(HexOf(Image(0, 105)), HexOf(expected));
    EXPECT_EQ(HexOf(LastEncoding()), HexOf(bytes));
  }
}

// Ten Enter keys of 3 bytes and two delays of 1 byte make exactly 32; eleven Enter keys make 33.
TEST_F(EncodeSequenceTest, ThirtyTwoBytesFitAndThirtyThreeAreRefusedWithTheSlotsMessage) {
  struct Case {
    uint8_t slot;
    int start;
    QString message;
  };
  const Case cases[] = {{1, 9, PreambleTooLongMessage()}, {4, 57, PostambleTooLongMessage()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.slot});
    ui.messages.clear();
    reader_image.fill(0xFF);
    texts[c.slot] = Repeated("<Enter>", 10) + Repeated("<delay>", 2);
    ASSERT_TRUE(EncodeSequence(texts, c.slot).Succeeded());
    EXPECT_EQ(HexOf(Image(c.start, 32)), HexOf(Hex("00 28 F0").repeated(10) + Hex("66 66")));
    // The 16 bytes after a full preamble are indexes 41 to 56, right up to the postamble's start
    // at 57, so a store that ran over would show here.
    EXPECT_EQ(HexOf(Image(c.start + 32, 16)), HexOf(QByteArray(16, '\xFF')));

    // Refilled so that the refused text can be seen to have stored nothing, not even the part that
    // would have fitted.
    reader_image.fill(0xFF);
    texts[c.slot] = Repeated("<Enter>", 11);
    const SequenceOutcome refused = EncodeSequence(texts, c.slot);
    EXPECT_EQ(refused.status, SequenceStatus::TooLong);
    EXPECT_EQ(refused.message, c.message);
    EXPECT_EQ(HexOf(Image(0, 105)), HexOf(QByteArray(105, '\xFF')));
    EXPECT_EQ(HexOf(LastEncoding()),
              HexOf(Hex("00 28 F0").repeated(11)));  // kept although not stored
  }
  EXPECT_EQ(PreambleTooLongMessage(), "Not enough memory in USB Reader for Preamble !!");
  EXPECT_EQ(PostambleTooLongMessage(), "Not enough memory in USB Reader for Postamble !!");
}

// Tokens that name no key do not stop the store: the letter and "<Insert>" each leave F0 around
// the Enter key, 1 + 3 + 1 = 5 bytes.
TEST_F(EncodeSequenceTest, StoresTheSameBytesAsTheTextEncoding) {
  texts[1] = QStringLiteral("\u05D0<Enter><Insert>");
  ASSERT_TRUE(EncodeSequence(texts, 1).Succeeded());
  const QByteArray bytes = EncodeSequenceText(texts[1]);
  EXPECT_EQ(HexOf(bytes), HexOf(Hex("F0 00 28 F0 F0")));
  EXPECT_EQ(HexOf(Image(9, bytes.size())), HexOf(bytes));
}

// An empty text counts as success with zero bytes, for a preamble and a postamble alike.
TEST_F(EncodeSequenceTest, AnEmptyTextStoresNothing) {
  EXPECT_TRUE(EncodeSequence(texts, 1).Succeeded());
  EXPECT_TRUE(EncodeSequence(texts, 4).Succeeded());
  EXPECT_EQ(HexOf(Image(0, 105)), HexOf(QByteArray(105, '\xFF')));
  EXPECT_TRUE(LastEncoding().isEmpty());
}

TEST_F(EncodeSequenceTest, ASlotOutsideTheSixReadsAndStoresNothing) {
  texts[1] = "<Enter>";
  ASSERT_TRUE(EncodeSequence(texts, 1).Succeeded());
  const QByteArray image = Image(0, 105);
  // Calls the free function directly, because the fixture's helper would look up slot 6 with at()
  // in an array of six and throw.
  const EncodedSequence outside = ::EncodeSequence("<Enter>", 6);
  EXPECT_EQ(outside.outcome.status, SequenceStatus::NoSuchSlot);
  EXPECT_TRUE(outside.str_usb_result.isEmpty());
  EXPECT_EQ(HexOf(LastEncoding()), HexOf(Hex("00 28 F0")));
  EXPECT_EQ(HexOf(Image(0, 105)), HexOf(image));
}

}  // namespace
