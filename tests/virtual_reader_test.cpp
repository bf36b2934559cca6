/*
 * Tests a virtual card reader that answers the kernel's uhid requests, types card swipes as
 * keyboard reports and takes its settings from the command line. The fixture gives the device one
 * end of a socket pair and acts as the kernel on the other: a test hands an event to the reader,
 * then reads from the socket what the device wrote. Swipes start from a memory image built from a
 * setup; their reports are turned back into key names, so that they compare as sequence text.
 * Events wait in the socket in order, so each one has to be read before the next can be checked.
 */
#include "virtual_reader/virtual_reader.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <cstring>
#include <optional>
#include <vector>

#include "backends/hidraw/report_descriptor.h"
#include "protocol/reader_image.h"
#include "tests/support/qt_printers.h"
#include "typing/swipe_check.h"
#include "typing/swipe_keys.h"
#include "typing/typing_layout.h"
#include "virtual_reader/reader_swipe.h"
#include "virtual_reader/uhid_device.h"
#include "virtual_reader/virtual_reader_options.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Plays the kernel's side of /dev/uhid over a socket pair: one event per message.
class VirtualReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    // SOCK_SEQPACKET keeps message boundaries, so one recv gets exactly one event, as a read of
    // the real device file does.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
    device = std::make_unique<UhidDevice>(fds[0]);
    kernel_fd = fds[1];
  }
  void TearDown() override { EXPECT_EQ(close(kernel_fd), 0); }

  // The next event the device wrote, if any (its writes are done when a call returns).
  std::optional<uhid_event> Written() {
    uhid_event event{};
    // MSG_DONTWAIT makes an empty socket return at once instead of hanging the test. A message of
    // another size also counts as no event.
    if (recv(kernel_fd, &event, sizeof event, MSG_DONTWAIT) != static_cast<ssize_t>(sizeof event))
      return std::nullopt;
    return event;
  }

  static uhid_event SetReport(uint32_t id, const Bytes& data, uint8_t type = UHID_FEATURE_REPORT) {
    uhid_event event{};
    event.type = UHID_SET_REPORT;
    // The first data byte doubles as the report number, and empty data gives number 0. The data
    // must fit the event's fixed array, since the copy below does not check its size.
    event.u.set_report = {
        id, data.empty() ? uint8_t{0} : data[0], type, static_cast<uint16_t>(data.size()), {}};
    std::memcpy(event.u.set_report.data, data.data(), data.size());
    return event;
  }

  static uhid_event GetReport(uint32_t id, uint8_t report_number = 0,
                              uint8_t type = UHID_FEATURE_REPORT) {
    uhid_event event{};
    event.type = UHID_GET_REPORT;
    event.u.get_report = {id, report_number, type};
    return event;
  }

  // Hands the event to the reader and returns the error code of its answer.
  std::optional<uint16_t> Answer(VirtualReader& reader, const uhid_event& event) {
    EXPECT_TRUE(reader.Handle(event));
    const std::optional<uhid_event> reply = Written();
    // No answer is kept apart from error code 0, so a test that expects success fails when the
    // reader stays silent.
    if (!reply) return std::nullopt;
    if (event.type == UHID_SET_REPORT) {
      EXPECT_EQ(reply->type, UHID_SET_REPORT_REPLY);
      // The kernel matches an answer to its request by this id.
      EXPECT_EQ(reply->u.set_report_reply.id, event.u.set_report.id);
      return reply->u.set_report_reply.err;
    }
    EXPECT_EQ(reply->type, UHID_GET_REPORT_REPLY);
    EXPECT_EQ(reply->u.get_report_reply.id, event.u.get_report.id);
    // Only a get answer changes last_report, so after a set it still holds the previous get's
    // bytes.
    last_report.assign(reply->u.get_report_reply.data,
                       reply->u.get_report_reply.data + reply->u.get_report_reply.size);
    return reply->u.get_report_reply.err;
  }

  // Held by pointer so that a test can destroy the device early and see what it writes then.
  std::unique_ptr<UhidDevice> device;
  int kernel_fd = -1;
  Bytes last_report;
};

TEST_F(VirtualReaderTest, CreatesADeviceNamedLikeTheReaderWithFiveByteFeatureReports) {
  ASSERT_TRUE(
      device->Create(DefaultVirtualReaderName(), 0x1209, 0x0001, VirtualReaderDescriptor()));
  const std::optional<uhid_event> created = Written();
  ASSERT_TRUE(created);
  ASSERT_EQ(created->type, UHID_CREATE2);
  const uhid_create2_req& create = created->u.create2;
  EXPECT_STREQ(reinterpret_cast<const char*>(create.name), "USB Kardivo III (virtual)");
  EXPECT_EQ(create.vendor, 0x1209);
  EXPECT_EQ(create.product, 0x0001);
  const std::span<const uint8_t> descriptor(create.rd_data, create.rd_size);
  // Five bytes are the report number and a frame of four. The descriptor declares no report ids,
  // so that number is 0 in the requests below.
  EXPECT_EQ(FeatureReportByteLength(descriptor), 5);
  EXPECT_FALSE(DeclaresReportIds(descriptor));

  device.reset();  // destroys the device
  const std::optional<uhid_event> destroyed = Written();
  ASSERT_TRUE(destroyed);
  EXPECT_EQ(destroyed->type, UHID_DESTROY);
}

TEST_F(VirtualReaderTest, AnswersTheKernelsReportRequestsWithTheEmulatedReader) {
  EmulatedReaderCore core({});
  QStringList trace;
  VirtualReader reader(*device, core, [&](const QString& line) { trace << line; });

  // The last byte is the XOR of the three before it: 57^01^5A = 0C. The frame stores 5A at address
  // 01, which the check of Memory()[1] confirms.
  EXPECT_EQ(Answer(reader, SetReport(7, {0x00, 0x57, 0x01, 0x5A, 0x0C})), 0);
  // The reader's reply to a frame is fetched by a separate request. Its last byte, F3, is the
  // complement of the 0C that was sent.
  EXPECT_EQ(Answer(reader, GetReport(8)), 0);
  EXPECT_EQ(last_report, (Bytes{0x00, 0x2B, 0x01, 0x5A, 0xF3}));
  EXPECT_EQ(core.Memory()[1], 0x5A);
  EXPECT_EQ(trace, QStringList({"set 00 57 01 5A 0C", "get 00 2B 01 5A F3"}));
  EXPECT_FALSE(reader.Unplugged());
}

TEST_F(VirtualReaderTest, RefusesWhatTheReaderDoesNotTake) {
  struct Case {
    const char* what;
    uhid_event request;
    std::vector<EmulatedFault> faults;
  };
  // A well-formed frame, 52^01^00 = 53, so the cases that use it are refused for the named reason
  // and not for a bad checksum.
  const Bytes frame = {0x00, 0x52, 0x01, 0x00, 0x53};
  const Case cases[] = {
      {"an output report", SetReport(1, frame, UHID_OUTPUT_REPORT), {}},
      {"a frame of 4 bytes", SetReport(2, {0x00, 0x52, 0x01, 0x00}), {}},
      {"a sendfail fault", SetReport(3, frame), {{EmulatedFault::Kind::SendFail, 0}}},
      {"report number 1", GetReport(4, 1), {}},
      {"an input report", GetReport(5, 0, UHID_INPUT_REPORT), {}},
  };
  for (const Case& c : cases) {
    // A new core and reader for each case, so that neither faults nor trace lines carry over.
    EmulatedReaderCore core(c.faults);
    QStringList trace;
    VirtualReader reader(*device, core, [&](const QString& line) { trace << line; });
    // A missing answer does not equal EIO either, so the kernel must be told of every refusal and
    // not left waiting.
    EXPECT_EQ(Answer(reader, c.request), EIO) << c.what;
    ASSERT_EQ(trace.size(), 1) << c.what;
    EXPECT_TRUE(trace.front().endsWith(" failed")) << c.what << ": " << trace.front().toStdString();
  }
}

TEST_F(VirtualReaderTest, AnUnplugFaultTakesTheFrameAndTheDeviceGoesWithTheNextRequest) {
  ASSERT_TRUE(
      device->Create(DefaultVirtualReaderName(), 0x1209, 0x0001, VirtualReaderDescriptor()));
  // Takes the create event off the socket; otherwise Answer would read it in place of the reply.
  ASSERT_TRUE(Written());
  EmulatedReaderCore core({{EmulatedFault::Kind::Unplug, 0}});
  VirtualReader reader(*device, core);

  // The frame that triggers the fault is still acknowledged, and the device goes only with the
  // request after it.
  EXPECT_EQ(Answer(reader, SetReport(1, {0x00, 0x57, 0x00, 0x00, 0x57})), 0);
  EXPECT_FALSE(reader.Unplugged());
  EXPECT_FALSE(Written()) << "still there until the next request";

  EXPECT_EQ(Answer(reader, GetReport(2)), EIO);
  EXPECT_TRUE(reader.Unplugged());
  // The order matters here: the failed request is answered first and the destroy event follows, so
  // the kernel gets its reply while the device still exists.
  const std::optional<uhid_event> destroyed = Written();
  ASSERT_TRUE(destroyed);
  EXPECT_EQ(destroyed->type, UHID_DESTROY);
  EXPECT_FALSE(device->IsCreated());
}

// The memory a run with this setup writes: Track 2 on, the limits and window given.
T_reader_image Memory(const char* preamble, const char* postamble, int from_pos = 1,
                      int chars_to_send = 37, bool checksum = false) {
  // Starts from all zeros, so whatever is not set below is off. Positions and counts are stored in
  // one byte each and must stay within 0 to 255.
  T_setup_data setup{};
  setup.track2 = 1;
  setup.min_chars = 5;
  setup.max_chars = 37;
  setup.from_pos = static_cast<uint8_t>(from_pos);
  setup.chars_to_send = static_cast<uint8_t>(chars_to_send);
  setup.checksum = checksum ? 1 : 0;
  const BuiltReaderImage built =
      BuildReaderImage(setup, 0, QString::fromUtf8(preamble), QString::fromUtf8(postamble));
  // A failed build marks the test as failed, but the image is still returned and the test runs on.
  EXPECT_TRUE(built.outcome.Succeeded());
  return built.reader_image;
}

// The keys a keyboard driver makes of the reports: what went down and came up between two.
QList<SwipeKey> KeysOfReports(const std::vector<KeyboardReport>& reports) {
  // In the order of the modifier bits in a report's first byte: bit 0 is Ctrl, bit 1 Shift, bit 2
  // Alt.
  static const char* const kModifierNames[] = {"Ctrl", "Shift", "Alt"};
  SwipeKeyCollector collector;
  KeyboardReport before{};
  for (const KeyboardReport& report : reports) {
    // Modifiers are handled before the key, so one report that brings both, such as 02 with usage
    // 04, gives Shift down and then A down, as a user would type it.
    for (int bit = 0; bit < 3; ++bit) {
      const bool was = (before[0] >> bit & 1) != 0;
      const bool is = (report[0] >> bit & 1) != 0;
      if (is && !was) collector.Press(QString::fromLatin1(kModifierNames[bit]));
      if (was && !is) collector.Release(QString::fromLatin1(kModifierNames[bit]));
    }
    // Only the first key slot is looked at, and only a change counts as a press. The same key
    // twice in a row is seen twice only if a report without it lies between.
    if (report[2] != 0 && report[2] != before[2]) collector.Press(KeyNameOfUsage(report[2]));
    if (before[2] != 0 && report[2] != before[2]) collector.Release(KeyNameOfUsage(before[2]));
    before = report;
  }
  return collector.Keys();
}

// Gives typed keys and refusals as one string, so that a test compares either with a single
// expected text.
QString TypedBySwipe(const T_reader_image& memory, const char* track2) {
  QString error;
  const std::optional<std::vector<KeyboardReport>> reports =
      SwipeReports(memory, QString::fromLatin1(track2), &error);
  if (!reports) return QStringLiteral("refused: ") + error;
  return KeysNotation(KeysOfReports(*reports));
}

TEST(ReaderSwipeTest, TypesThePreambleTheCardsWindowAndThePostamble) {
  // The card's ";" and "?" only frame the data and are not typed. The 21 characters between them
  // fit the 37 to send, so all of them appear.
  EXPECT_EQ(TypedBySwipe(Memory("<F2>ID:", "<Tab><Enter>"), ";4580123456789012=2512?"),
            QStringLiteral("<F2>ID:4580123456789012=2512<Tab><Enter>"));
  // Positions count from 1: four characters from position 3 of 4580123456 are 8, 0, 1 and 2.
  EXPECT_EQ(TypedBySwipe(Memory("", "<Enter>", 3, 4), "4580123456"), QStringLiteral("8012<Enter>"));
  // The checksum character: the 4-bit values XORed, 1^2^3^4^5 = 1.
  EXPECT_EQ(TypedBySwipe(Memory("", "", 1, 37, true), "12345"), QStringLiteral("123451"));
  // Too short a card is no error: nothing is typed, not even the preamble and postamble.
  EXPECT_EQ(TypedBySwipe(Memory("<F2>", "<Enter>"), "1234"), QString()) << "shorter than 5";
  EXPECT_EQ(TypedBySwipe(Memory("", ""), "12345A"),
            QStringLiteral("refused: \"A\" is not a Track 2 character (0 to 9, : ; < = > ?)"));
}

TEST(ReaderSwipeTest, EachKeyIsPressedThenReleasedAndModifiersGoWithTheirKey) {
  QString error;
  const std::optional<std::vector<KeyboardReport>> reports =
      SwipeReports(Memory("A<Ctrl>", ""), QStringLiteral("12345"), &error);
  ASSERT_TRUE(reports);
  // Seven keys, A, Ctrl and five digits, with a press and a release report each.
  ASSERT_EQ(reports->size(), 14u);
  // The capital A is the Shift bit and usage 04 in one report, and the empty report after it
  // releases both.
  EXPECT_EQ(reports->at(0), (KeyboardReport{0x02, 0, 0x04, 0, 0, 0, 0, 0}));
  EXPECT_EQ(reports->at(1), KeyboardReport{});
  // A modifier on its own sets its bit and leaves the key slots empty.
  EXPECT_EQ(reports->at(2), (KeyboardReport{0x01, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(reports->at(4), (KeyboardReport{0, 0, 0x1E, 0, 0, 0, 0, 0}));
}

// The check knows nothing of the model beyond its loose rules: what the model types passes it.
TEST(ReaderSwipeTest, ASwipeOfTheModelPassesTheCheckOfItsSetup) {
  const TypingLayout us(QStringLiteral("us"));
  QString error;
  // The expectation below has to repeat these values, because the check is given the setup and
  // never sees this memory.
  const T_reader_image memory = Memory("<F2>", "<Enter>", 2, 16, true);
  const std::optional<std::vector<KeyboardReport>> reports =
      SwipeReports(memory, QStringLiteral(";4580123456789012=2512?"), &error);
  ASSERT_TRUE(reports);
  SwipeExpectation expectation;
  expectation.preamble = QStringLiteral("<F2>");
  expectation.postamble = QStringLiteral("<Enter>");
  expectation.min_chars = 5;
  expectation.from_pos = 2;
  expectation.chars_to_send = 16;
  expectation.checksum = true;
  const SwipeCheck check = CheckSwipe(expectation, KeysOfReports(*reports), us, us);
  EXPECT_TRUE(check.Matched()) << SwipeCheckLine(check).toStdString();
  // The 16 characters sent from position 2, and the checksum character.
  EXPECT_EQ(check.Part(SwipePart::kData).arrived.size(), 17);
}

TEST_F(VirtualReaderTest, ASwipeGoesToTheKernelAsInputReports) {
  EmulatedReaderCore core({});
  core.SetMemory(Memory("", "<Enter>"));
  VirtualReader reader(*device, core);
  QString error;
  // Swipe only queues the reports; each SendNextKeyReport call writes one of them.
  ASSERT_TRUE(reader.Swipe(QStringLiteral("12345"), &error)) << error.toStdString();
  EXPECT_FALSE(Written()) << "reports go one at a time";
  std::vector<KeyboardReport> sent;
  while (reader.HasKeyReports()) {
    ASSERT_TRUE(reader.SendNextKeyReport());
    const std::optional<uhid_event> event = Written();
    ASSERT_TRUE(event);
    ASSERT_EQ(event->type, UHID_INPUT2);
    ASSERT_EQ(event->u.input2.size, kKeyboardReportLength);
    KeyboardReport report{};
    std::memcpy(report.data(), event->u.input2.data, report.size());
    sent.push_back(report);
  }
  EXPECT_EQ(KeysNotation(KeysOfReports(sent)), QStringLiteral("12345<Enter>"));
  // A refused card leaves no reports queued, so a part of it is never typed.
  EXPECT_FALSE(reader.Swipe(QStringLiteral("12a45"), &error));
  EXPECT_FALSE(reader.HasKeyReports());
}

TEST(UhidDeviceTest, AMissingDriverIsExplained) {
  QString error;
  EXPECT_EQ(UhidDevice::Open("/nonexistent/uhid", &error), nullptr);
  EXPECT_TRUE(error.contains("modprobe uhid")) << error.toStdString();
}

struct OptionsCase {
  QStringList args;
  std::optional<std::vector<EmulatedFault>> faults;  // nothing: refused
  // Only the start of the message is compared, so more text may follow it.
  QString error;
};

TEST(VirtualReaderOptionsTest, FaultsAndUnplugAfterMakeTheFaultListAndBadValuesAreRefused) {
  using Kind = EmulatedFault::Kind;
  // Faults from --faults come first in the list and the one from --unplug-after is added at the
  // end. The number after "@" goes into the fault as it stands, so "crc@5" gives {Crc, 5}. Numbers
  // take no sign, not even a plus, while 0 is allowed.
  const OptionsCase cases[] = {
      {{}, std::vector<EmulatedFault>{}, {}},
      {{"--faults", "crc@5,slow@0"},
       std::vector<EmulatedFault>{{Kind::Crc, 5}, {Kind::Slow, 0}},
       {}},
      {{"--unplug-after", "50"}, std::vector<EmulatedFault>{{Kind::Unplug, 50}}, {}},
      {{"--faults", "noreply@2", "--unplug-after", "0"},
       std::vector<EmulatedFault>{{Kind::NoReply, 2}, {Kind::Unplug, 0}},
       {}},
      {{"--faults", "bogus@1"}, std::nullopt, "--faults: unknown fault \"bogus\""},
      {{"--unplug-after", "-1"}, std::nullopt, "--unplug-after takes a number"},
      {{"--unplug-after", "+3"}, std::nullopt, "--unplug-after takes a number"},
      {{"--unplug-after", "x"}, std::nullopt, "--unplug-after takes a number"},
      {{"--dump", ""}, std::nullopt, "--dump needs a file name"},
      {{"--name", ""}, std::nullopt, "--name needs a product name"},
  };
  for (const OptionsCase& c : cases) {
    const std::string what = c.args.join(u' ').toStdString();
    QCommandLineParser parser;
    AddVirtualReaderOptions(parser);
    // Parsing succeeds for the bad values too: the parser knows only which options exist, and
    // VirtualReaderOptionsFrom judges what they hold.
    ASSERT_TRUE(parser.parse(QStringList{"kardivo-virtual-reader"} + c.args)) << what;
    QString error;
    const std::optional<VirtualReaderOptions> options = VirtualReaderOptionsFrom(parser, &error);
    // An assertion, because the branches below read the fault list only when both sides have one.
    ASSERT_EQ(options.has_value(), c.faults.has_value()) << what << ": " << error.toStdString();
    if (options) {
      EXPECT_EQ(options->faults, *c.faults) << what;
      EXPECT_EQ(options->name, DefaultVirtualReaderName()) << what;
    } else {
      EXPECT_TRUE(error.startsWith(c.error)) << what << ": " << error.toStdString();
    }
  }
}

TEST(VirtualReaderOptionsTest, TraceDumpAndNameAreTaken) {
  QCommandLineParser parser;
  AddVirtualReaderOptions(parser);
  ASSERT_TRUE(parser.parse(
      {"kardivo-virtual-reader", "--trace", "--dump", "memory.bin", "--name", "Other device"}));
  QString error;
  const std::optional<VirtualReaderOptions> options = VirtualReaderOptionsFrom(parser, &error);
  ASSERT_TRUE(options) << error.toStdString();
  EXPECT_TRUE(options->trace);
  EXPECT_EQ(options->dump_file, "memory.bin");
  EXPECT_EQ(options->name, "Other device");
  // An option that was not given leaves an empty swipe, whereas an empty value given on the
  // command line is refused.
  EXPECT_EQ(options->swipe, "");
}

TEST(VirtualReaderOptionsTest, SwipeTakesTheCardsCharacters) {
  QCommandLineParser parser;
  AddVirtualReaderOptions(parser);
  ASSERT_TRUE(parser.parse({"kardivo-virtual-reader", "--swipe", ";4580=2512?"}));
  QString error;
  const std::optional<VirtualReaderOptions> options = VirtualReaderOptionsFrom(parser, &error);
  ASSERT_TRUE(options) << error.toStdString();
  EXPECT_EQ(options->swipe, ";4580=2512?");
  // Each parse replaces the results of the one before, so the same parser can be used again.
  ASSERT_TRUE(parser.parse({"kardivo-virtual-reader", "--swipe", ""}));
  EXPECT_FALSE(VirtualReaderOptionsFrom(parser, &error));
  EXPECT_EQ(error, "--swipe needs the card's Track 2 characters");
}

}  // namespace
