/*
 * Checks that a reader memory is turned back into a setup, and that the decoder says honestly
 * whether this setup would give the same memory again. Images built from setups must decode as
 * exact and rebuild byte for byte. Hand-made memories that no setup gives must decode as far as
 * possible and list each problem with its address. An exhaustive run over three-byte groups ties
 * both sides together by counting the exact ones against what the encoder can produce.
 */
#include "protocol/reader_memory_decoder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QSet>
#include <QString>
#include <string>

#include "keys/key_table.h"
#include "keys/sequence_decoder.h"
#include "keys/sequence_encoder.h"
#include "protocol/reader_image.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/qt_printers.h"

namespace {

std::string HexOf(const T_reader_image& image) {
  return QByteArray(reinterpret_cast<const char*>(image.data()), kReaderMemorySize)
      .toHex(' ')
      .toStdString();
}

// The image of the default setup with these bytes in the preamble and postamble areas.
T_reader_image Memory(const char* preamble_hex, const char* postamble_hex = "") {
  // The default image has 0xFF throughout both text areas, so whatever follows the given bytes
  // already marks the end. The preamble area runs from address 9 to 56 and the postamble area from
  // 57 to 104; more than 48 bytes of preamble would spill into the postamble. The spaces in the
  // hex text are skipped by fromHex.
  T_setup_data setup{};
  SetDefaultSetup(setup);
  T_reader_image memory = BuildReaderImage(setup, 0, {}, {}).reader_image;
  const QByteArray preamble = QByteArray::fromHex(preamble_hex);
  const QByteArray postamble = QByteArray::fromHex(postamble_hex);
  for (int i = 0; i < preamble.size(); ++i) memory[9 + i] = static_cast<uint8_t>(preamble[i]);
  for (int i = 0; i < postamble.size(); ++i) memory[57 + i] = static_cast<uint8_t>(postamble[i]);
  return memory;
}

// The image that building the decoded setup gives.
T_reader_image Rebuilt(const DecodedReaderMemory& decoded) {
  return BuildReaderImage(decoded.setup, decoded.fixed_setup_number, decoded.preamble,
                          decoded.postamble)
      .reader_image;
}

// The on/off fields are the opposite of their defaults and the numbers differ from theirs as well,
// so a field that the decoder left at its default would be noticed. The 200 also needs its byte to
// be read as unsigned.
T_setup_data CraftedSetup() {
  T_setup_data setup{};
  SetDefaultSetup(setup);
  setup.track1 = 1;
  setup.track2 = 0;
  setup.track3 = 1;
  setup.aamva = 1;
  setup.checksum = 1;
  setup.bf_checksum = 1;
  setup.min_chars = 3;
  setup.max_chars = 200;
  // The byte holds the position less one: the default 1 is stored as 0x00, so 0 wraps round to
  // 0xFF and has to come back as 0 rather than 256.
  setup.from_pos = 0;
  setup.chars_to_send = 9;
  return setup;
}

TEST(ReaderMemoryDecoderTest, TheHeaderBecomesTheSetupFieldsAndTheFixedSetupNumber) {
  const T_setup_data setup = CraftedSetup();
  const DecodedReaderMemory decoded =
      DecodeReaderMemory(BuildReaderImage(setup, 7, {}, {}).reader_image);

  EXPECT_TRUE(decoded.exact) << decoded.Reason().toStdString();
  EXPECT_EQ(decoded.fixed_setup_number, 7);
  const T_setup_data& got = decoded.setup;
  EXPECT_EQ(got.track1, 1);
  EXPECT_EQ(got.track2, 0);
  EXPECT_EQ(got.track3, 1);
  EXPECT_EQ(got.aamva, 1);
  EXPECT_EQ(got.checksum, 1);
  EXPECT_EQ(got.bf_checksum, 1);
  EXPECT_EQ(got.min_chars, 3);
  EXPECT_EQ(got.max_chars, 200);
  // Byte 7 is 0xFF, which a stored 0 gives.
  EXPECT_EQ(got.from_pos, 0);
  EXPECT_EQ(got.chars_to_send, 9);
  T_setup_data defaults{};
  SetDefaultSetup(defaults);
  // The memory holds no version, so the decoder has to supply the one of the default setup.
  EXPECT_EQ(ShortStrToString(got.version), ShortStrToString(defaults.version));
}

// Texts of every kind of token, decoded from their image, encode to the same bytes; the text a
// memory decodes to is the most readable one.
struct RoundTripCase {
  const char* text;
  const char* decoded;  // what the bytes read back as
};

class SequenceRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SequenceRoundTripTest, TheDecodedTextsEncodeToTheSameBytes) {
  const RoundTripCase& c = GetParam();
  T_setup_data setup{};
  SetDefaultSetup(setup);
  const QString text = QString::fromLatin1(c.text);
  // The same text goes into both areas, so one case covers both start addresses.
  const BuiltReaderImage built = BuildReaderImage(setup, 0, text, text);
  ASSERT_TRUE(built.outcome.Succeeded());

  const DecodedReaderMemory decoded = DecodeReaderMemory(built.reader_image);

  EXPECT_TRUE(decoded.exact) << decoded.Reason().toStdString();
  EXPECT_EQ(decoded.preamble, QString::fromLatin1(c.decoded));
  EXPECT_EQ(decoded.postamble, QString::fromLatin1(c.decoded));
  // The texts are handed out twice, as strings and inside the setup record, and the two must not
  // drift apart.
  EXPECT_EQ(ShortStrToString(decoded.setup.sequences[kTrack2PreambleSlot].text), decoded.preamble);
  EXPECT_EQ(ShortStrToString(decoded.setup.sequences[kTrack2PostambleSlot].text),
            decoded.postamble);
  EXPECT_EQ(HexOf(Rebuilt(decoded)), HexOf(built.reader_image));
}

// The second text is the spelling the decoder chooses when several give the same bytes. A key that
// types a character comes back as that character, so <a><A> becomes aA, and <ShiftA> becomes A
// because the capital already includes the Shift. A prefix on the delay leaves no trace in the
// bytes, so it is lost. In the 32-byte case ten <Enter> take three bytes each and the two delays
// one each.
INSTANTIATE_TEST_SUITE_P(
    Tokens, SequenceRoundTripTest,
    ::testing::Values(
        RoundTripCase{"", ""}, RoundTripCase{"<Enter>", "<Enter>"}, RoundTripCase{"aA7?", "aA7?"},
        RoundTripCase{"<a><A>", "aA"}, RoundTripCase{"<CtrlA><Ctrla>", "<CtrlA><CtrlA>"},
        RoundTripCase{"<Ctrl!><Alt_>", "<Ctrl!><Alt_>"}, RoundTripCase{"<Ctrl<>", "<Ctrl<>"},
        RoundTripCase{"<<>>", "<<>>"}, RoundTripCase{"<<>", "<<>>"},
        RoundTripCase{"<Ctrl>a<delay><Enter>", "<Ctrl>a<delay><Enter>"},
        RoundTripCase{"<Shift><Tab><ShiftTab>", "<Shift><Tab><ShiftTab>"},
        RoundTripCase{"<ShiftA><Shift!>", "A!"},
        RoundTripCase{"<CtrlShift><AltCtrl><ShiftShift>", "<CtrlShift><AltCtrl><Shift>"},
        RoundTripCase{"<Pgup><PgUp>", "<PgUp><PgUp>"},
        RoundTripCase{"<Shiftdelay><Ctrldelay>", "<delay><delay>"},
        // Tokens that name no key are lone separators.
        RoundTripCase{"a b<Insert><>", "a<none>b<none><none>"},
        RoundTripCase{"<Space>\\|;:'\"", "<Space>\\|;:'\""},
        RoundTripCase{"<AltF4><CtrlEsc><F12>", "<AltF4><CtrlEsc><F12>"},
        // Exactly 32 bytes.
        RoundTripCase{"<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>"
                      "<Enter><Enter><delay><delay>",
                      "<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>"
                      "<Enter><Enter><delay><delay>"}));

// Every group of three bytes the encoder can give for one token decodes exactly, and every group
// that decodes exactly rebuilds the same memory: exact never claims too much.
TEST(ReaderMemoryDecoderTest, EveryThreeByteGroupIsExactOnlyWhenItRebuildsTheSameMemory) {
  int exact_groups = 0;
  // All 65536 pairs of the first two bytes are tried with the separator fixed as the third; the
  // 0xFF after it ends the sequence.
  for (int modifier = 0; modifier < 0x100; ++modifier) {
    for (int code = 0; code < 0x100; ++code) {
      T_reader_image memory = Memory("");
      memory[9] = static_cast<uint8_t>(modifier);
      memory[10] = static_cast<uint8_t>(code);
      memory[11] = kKeySeparator;
      const DecodedReaderMemory decoded = DecodeReaderMemory(memory);
      // A group that is not exact may lose bytes, so nothing is asked of its rebuilt memory.
      if (!decoded.exact) continue;
      ++exact_groups;
      ASSERT_EQ(HexOf(Rebuilt(decoded)), HexOf(memory)) << decoded.preamble.toStdString();
    }
  }
  int encodable_groups = 0;
  // A set, because different tokens can give the same bytes, as A and ShiftA do, and the final
  // count must take each group once.
  QSet<QByteArray> groups;
  for (const char* prefix : {"", "Shift", "Ctrl", "Alt"}) {
    for (int entry = 1; entry <= kKeyCount; ++entry) {
      const QByteArray token =
          QByteArray("<") + prefix + KeyName(static_cast<uint8_t>(entry)) + '>';
      const QByteArray bytes = EncodeSequenceBytes(token).bytes;
      // This leaves out tokens that don't give a full key group, such as the delay, which is a
      // single byte.
      if (bytes.size() == 3 && bytes[2] == static_cast<char>(kKeySeparator)) groups.insert(bytes);
    }
  }
  groups.insert(QByteArray::fromHex("02 37 F0"));  // ">" with no modifier prefix
  for (const QByteArray& group : groups) {
    const DecodedReaderMemory decoded = DecodeReaderMemory(Memory(group.toHex().constData()));
    EXPECT_TRUE(decoded.exact) << group.toHex(' ').toStdString() << ": "
                               << decoded.Reason().toStdString();
    ++encodable_groups;
  }
  // Besides: three bytes of lone separators and delays (F0 F0 F0, 66 F0 F0, F0 66 F0, 66 66 F0).
  EXPECT_EQ(exact_groups, encodable_groups + 4);
}

// Hand-made memories that no setup gives: each is decoded as far as it goes and tells why.
struct NotExactCase {
  const char* name;
  T_reader_image memory;
  const char* preamble;
  const char* postamble;
  const char* reason;
};

class NotExactMemoryTest : public ::testing::TestWithParam<NotExactCase> {};

TEST_P(NotExactMemoryTest, IsDecodedAsFarAsItGoesAndSaysWhy) {
  const NotExactCase& c = GetParam();
  const DecodedReaderMemory decoded = DecodeReaderMemory(c.memory);
  EXPECT_FALSE(decoded.exact);
  EXPECT_EQ(decoded.preamble, QString::fromLatin1(c.preamble));
  EXPECT_EQ(decoded.postamble, QString::fromLatin1(c.postamble));
  EXPECT_EQ(decoded.Reason(), QString::fromLatin1(c.reason));
  // What was kept is what the texts encode to.
  EXPECT_TRUE(
      BuildReaderImage(decoded.setup, 0, decoded.preamble, decoded.postamble).outcome.Succeeded());
}

// The memory is taken by value, so the shared kPlain stays as it is for the other cases.
T_reader_image WithByte(T_reader_image memory, int address, uint8_t value) {
  memory[address] = value;
  return memory;
}

// An exact memory with the preamble a and the postamble <Enter>. Cases that change one byte of it
// therefore have exactly one problem to report.
const T_reader_image kPlain = Memory("00 04 F0", "00 28 F0");

// Two kinds of damage are handled differently. An unknown key in a complete group costs only that
// group: in the first case the group at 12 is dropped and the b at 15 is still read. A missing
// separator loses the position of the next group, so the rest is left out. In the case beyond 32
// bytes, 30 separators fill addresses 9 to 38, the next group starts at 39, and its separator at
// 41 is already past the limit, hence two reasons. Several reasons are joined in order of address.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NotExactMemoryTest,
    ::testing::Values(
        NotExactCase{"UsageCodeNotInTheKeyTable", Memory("00 04 F0 00 53 F0 00 05 F0"), "ab", "",
                     "memory 12: usage code 0x53 is not in the key table"},
        NotExactCase{"GroupWithoutItsSeparator", Memory("00 04 F0 00 05 00 28 F0"), "a", "",
                     "memory 12: a key group without its separator; the rest of the sequence is "
                     "left out"},
        NotExactCase{"GroupCutByTheEnd", Memory("", "00 28"), "", "",
                     "memory 57: a key group without its separator; the rest of the sequence is "
                     "left out"},
        NotExactCase{"TwoModifiers", Memory("05 04 F0"), "", "",
                     "memory 9: no key of the key table is typed with modifiers 0x05 and usage "
                     "code 0x04"},
        NotExactCase{"CtrlWithAShiftedLetter", Memory("03 04 F0 00 04 F0"), "a", "",
                     "memory 9: no key of the key table is typed with modifiers 0x03 and usage "
                     "code 0x04"},
        NotExactCase{"ModifierByteOfTheDelay", Memory("00 66 F0"), "", "",
                     "memory 9: no key of the key table is typed with modifiers 0x00 and usage "
                     "code 0x66"},
        NotExactCase{"BytesAfterTheEnd", Memory("00 04 F0 FF 00 05 F0"), "a", "",
                     "memory 13: bytes after the end (0xFF) of the preamble"},
        NotExactCase{"PostambleBytesInItsLastByte", WithByte(kPlain, 104, 0x00), "a", "<Enter>",
                     "memory 104: bytes after the end (0xFF) of the postamble"},
        NotExactCase{"LongerThan32Bytes",
                     Memory("F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 "
                            "F0 F0 F0 F0 F0 F0 F0 F0 00 04 F0"),
                     "<none><none><none><none><none><none><none><none><none><none><none><none>"
                     "<none><none><none><none><none><none><none><none><none><none><none><none>"
                     "<none><none><none><none><none><none>",
                     "",
                     "memory 39: a key group without its separator; the rest of the sequence is "
                     "left out; memory 41: the preamble goes on past the 32 bytes a setup holds; "
                     "the rest is left out"},
        NotExactCase{"ByteZeroNotZero", WithByte(kPlain, 0, 0x01), "a", "<Enter>",
                     "memory 0 holds 0x01 where every setup has 0x00"},
        NotExactCase{"NoSignature", WithByte(kPlain, 1, 0xA5), "a", "<Enter>",
                     "memory 1 holds 0xA5 where every setup has 0x5A"},
        NotExactCase{"TrackMaskHighBits", WithByte(kPlain, 2, 0x12), "a", "<Enter>",
                     "memory 2 holds 0x12: bits that no track sets"},
        NotExactCase{"NoSuchFixedSetup", WithByte(kPlain, 3, 12), "a", "<Enter>",
                     "memory 3 holds 12: no fixed setup has that number"},
        NotExactCase{"ChecksumHighBits", WithByte(kPlain, 4, 0x05), "a", "<Enter>",
                     "memory 4 holds 0x05: bits that no checksum option sets"},
        NotExactCase{"EveryByteFF",
                     [] {
                       T_reader_image memory;
                       // The texts are simply empty here, since 0xFF in their first byte is a
                       // proper end. Bytes 5 to 8 give no reason either, so the five reasons are
                       // those of bytes 0 to 4.
                       memory.fill(0xFF);
                       return memory;
                     }(),
                     "", "",
                     "memory 0 holds 0xFF where every setup has 0x00; memory 1 holds 0xFF where "
                     "every setup has 0x5A; memory 2 holds 0xFF: bits that no track sets; memory "
                     "3 holds 255: no fixed setup has that number; memory 4 holds 0xFF: bits that "
                     "no checksum option sets"}),
    [](const ::testing::TestParamInfo<NotExactCase>& test) {
      // GoogleTest accepts only letters, digits and underscores here, and the names must be
      // unique.
      return std::string(test.param.name);
    });

TEST(ReaderMemoryDecoderTest, TheFlagsOfAMaskWithExtraBitsAreStillRead) {
  // The low half of 0xF5 is 0101, which switches on tracks 1 and 3 and leaves track 2 and AAMVA
  // off. The high half makes the memory inexact but must not disturb these flags.
  const DecodedReaderMemory decoded = DecodeReaderMemory(WithByte(kPlain, 2, 0xF5));
  EXPECT_FALSE(decoded.exact);
  EXPECT_EQ(decoded.setup.track1, 1);
  EXPECT_EQ(decoded.setup.track2, 0);
  EXPECT_EQ(decoded.setup.track3, 1);
  EXPECT_EQ(decoded.setup.aamva, 0);
}

TEST(SequenceDecoderTest, AddressesCountFromTheFirstByteGiven) {
  // The delay is at 57 and the lone separator at 58, so the unknown group starts at 59. The second
  // argument only shifts the addresses in the messages.
  const DecodedSequence decoded = DecodeSequenceBytes(QByteArray::fromHex("66 F0 00 E9 F0"), 57);
  EXPECT_EQ(decoded.text, QStringLiteral("<delay><none>"));
  EXPECT_EQ(decoded.problems,
            QStringList{QStringLiteral("memory 59: usage code 0xE9 is not in the key table")});
}

}  // namespace
