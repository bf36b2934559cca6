/*
 * Tests an emulated reader that speaks in five-byte feature reports: a frame is set, then the
 * answer is read back. Until an answer is ready, a read returns the frame itself, which the tests
 * call stale. Frames are counted as transactions from zero and a fault is tied to one number, so a
 * test with a fault at 1 first sends a plain frame. Frames go in through the device object, while
 * memory, counters and the log are read from the reader behind it.
 */
#include "backends/emulated/emulated_reader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <thread>

#include "tests/support/test_reader.h"

namespace {

using Kind = EmulatedFault::Kind;
using Report = std::array<uint8_t, 5>;

// Builds report id 0, the three bytes of the command and their XOR. For 'W', 0x01 and 0x5A the
// check byte is 0x57 ^ 0x01 ^ 0x5A = 0x0C.
Report FrameOf(uint8_t letter, uint8_t address, uint8_t data) {
  return {0x00, letter, address, data, static_cast<uint8_t>(letter ^ address ^ data)};
}

// The buffer starts as zeros, which puts report id 0 in its first byte. The reader refuses a read
// that asks for another id.
std::optional<Report> Get(HidDevice& device) {
  Report report{};
  if (!device.GetFeature(report.data(), 5)) return std::nullopt;
  return report;
}

// Sends the frame and reads the report once.
std::optional<Report> Exchange(HidDevice& device, const Report& frame) {
  // A refused send ends the exchange without a read, so nullopt can mean that either step failed.
  if (!device.SetFeature(frame.data(), 5)) return std::nullopt;
  return Get(device);
}

// ---- Fault texts ----

struct FaultTextCase {
  const char* text;
  std::optional<std::vector<EmulatedFault>> faults;  // nullopt: refused
};

// Spaces around an item are dropped, but not those inside a number. Numbers are plain decimal
// digits: a sign is refused even in "-0", and so is a value too large, such as 99999999999. Kinds
// are matched in lower case, and an empty item between two commas refuses the whole text.
const FaultTextCase kFaultTexts[] = {
    {"", std::vector<EmulatedFault>{}},
    {"noreply@3,crc@0", std::vector<EmulatedFault>{{Kind::NoReply, 3}, {Kind::Crc, 0}}},
    {" verify@1 , sendfail@2,unplug@10,slow@0",
     std::vector<EmulatedFault>{
         {Kind::Verify, 1}, {Kind::SendFail, 2}, {Kind::Unplug, 10}, {Kind::Slow, 0}}},
    {"crc", std::nullopt},
    {"bogus@1", std::nullopt},
    {"crc@", std::nullopt},
    {"crc@x", std::nullopt},
    {"crc@-1", std::nullopt},
    {"crc@+1", std::nullopt},
    {"crc@-0", std::nullopt},
    {"crc@1 2", std::nullopt},
    {"crc@0x1", std::nullopt},
    {"crc@99999999999", std::nullopt},
    {"crc@1,,slow@2", std::nullopt},
    {"CRC@1", std::nullopt},
};

TEST(ParseEmulatedFaultsTest, AcceptsKindAtTransactionListsAndExplainsRefusals) {
  for (const FaultTextCase& c : kFaultTexts) {
    SCOPED_TRACE(c.text);
    QString error;
    const auto faults = ParseEmulatedFaults(QString::fromLatin1(c.text), &error);
    EXPECT_EQ(faults, c.faults);
    // The error text must be set exactly when the text is refused, so a caller can show it without
    // a further check.
    EXPECT_EQ(error.isEmpty(), c.faults.has_value()) << error.toStdString();
  }
}

// ---- The device object ----

TEST(EmulatedReaderTest, PresentsItselfAsAReaderWithFiveByteFeatureReports) {
  TestReader reader;
  const std::unique_ptr<HidDevice> device = reader.CreateDevice();
  EXPECT_EQ(device->ProductName(), QStringLiteral("USB Kardivo III (emulated)"));
  EXPECT_EQ(device->VendorID(), EmulatedReader::kVendorId);
  EXPECT_EQ(device->ProductID(), EmulatedReader::kProductId);
  EXPECT_EQ(device->FeatureReportByteLength(), 5);
  EXPECT_TRUE(device->CanOpen());
  EXPECT_TRUE(device->IsPluggedIn());
}

// The last byte of an answer must differ from the check byte sent, because a stale read repeats
// the frame. One byte is then enough to tell an answer from an echo.
TEST(EmulatedReaderTest, WritesReadsAndClosesAndEveryAnswerDiffersFromTheCheckByte) {
  TestReader reader;
  const std::unique_ptr<HidDevice> device = reader.CreateDevice();
  T_reader_image expected{};
  for (int address = 0; address < kReaderMemorySize; ++address) {
    // Cut to eight bits, address 7 gives 270 - 256 = 14. As 37 is odd, no two addresses below 256
    // share a value, so a byte stored in the wrong place shows up.
    const auto value = static_cast<uint8_t>(address * 37 + 11);
    expected[address] = value;
    const Report frame = FrameOf('W', static_cast<uint8_t>(address), value);
    const std::optional<Report> answer = Exchange(*device, frame);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)[0], 0x00);
    EXPECT_EQ((*answer)[1], '+');
    EXPECT_EQ((*answer)[2], address);
    EXPECT_NE((*answer)[4], frame[4]);
  }
  EXPECT_EQ(reader.Memory(), expected);

  for (int address = 0; address < kReaderMemorySize; ++address) {
    const Report frame = FrameOf('R', static_cast<uint8_t>(address), 0x00);
    const std::optional<Report> answer = Exchange(*device, frame);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)[1], '+');
    EXPECT_EQ((*answer)[3], expected[address]);
    EXPECT_NE((*answer)[4], frame[4]);
  }

  // A write to address 0xFF with data 0 is the closing command: it is confirmed like a write, but
  // memory has to stay as it was.
  const Report closing = FrameOf('W', 0xFF, 0x00);
  const std::optional<Report> answer = Exchange(*device, closing);
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)[1], '+');
  EXPECT_NE((*answer)[4], closing[4]);
  EXPECT_EQ(reader.Memory(), expected);
  // One write and one read for each address, plus the closing command.
  EXPECT_EQ(reader.TransactionCount(), 2 * kReaderMemorySize + 1);
}

struct RejectedFrameCase {
  const char* name;
  Report frame;
  uint8_t first_letter;
  // Set just for the case where the second byte of the answer is a letter to check.
  std::optional<uint8_t> second_letter;
};

// The first frame has 0x0D where the XOR gives 0x0C. The others come from FrameOf with a correct
// check byte, so what is refused there is the command itself.
const RejectedFrameCase kRejectedFrames[] = {
    {"wrong check byte", {0x00, 'W', 0x01, 0x5A, 0x0D}, 'E', 'C'},
    {"write past the memory", FrameOf('W', 105, 0x01), 'A', std::nullopt},
    {"read past the memory", FrameOf('R', 0xFF, 0x00), 'A', std::nullopt},
    {"closing command with data", FrameOf('W', 0xFF, 0x01), 'A', std::nullopt},
    {"unknown command", FrameOf('Q', 0x01, 0x01), 'A', std::nullopt},
};

// SetFeature still takes such a frame. The refusal is in the status letter of the answer, so a
// caller that looks at the return value alone would miss it.
TEST(EmulatedReaderTest, FramesItCannotCarryOutLeaveMemoryAloneAndAreNotConfirmed) {
  for (const RejectedFrameCase& c : kRejectedFrames) {
    SCOPED_TRACE(c.name);
    TestReader reader;
    const std::unique_ptr<HidDevice> device = reader.CreateDevice();
    const std::optional<Report> answer = Exchange(*device, c.frame);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)[1], c.first_letter);
    if (c.second_letter) {
      EXPECT_EQ((*answer)[2], *c.second_letter);
    }
    EXPECT_NE((*answer)[4], c.frame[4]);
    EXPECT_EQ(reader.Memory(), T_reader_image{});
  }
}

TEST(EmulatedReaderTest, RefusesReportsOfOtherLengthsOrIds) {
  TestReader reader;
  const std::unique_ptr<HidDevice> device = reader.CreateDevice();
  Report frame = FrameOf('W', 1, 1);
  EXPECT_FALSE(device->SetFeature(frame.data(), 4));
  // The check byte does not cover the report id, so after this change the id is the one thing
  // wrong with the frame.
  frame[0] = 0x01;
  EXPECT_FALSE(device->SetFeature(frame.data(), 5));
  Report report{0x02, 0, 0, 0, 0};
  EXPECT_FALSE(device->GetFeature(report.data(), 5));
  // A report refused for its length or id is not recorded as received.
  EXPECT_TRUE(reader.ReceivedFrames().empty());
}

// ---- Faults ----

struct FaultCase {
  const char* name;
  Kind kind;
  bool accepted;    // SetFeature's result
  int stale_reads;  // reads of five that still show the frame itself
  bool answered;    // an answer shows after the stale reads
  uint8_t letter;   // its status letter
  // Separate from answered: with noreply the byte is stored although no answer ever shows.
  bool memory_written;
};

const FaultCase kFaultCases[] = {
    {"noreply", Kind::NoReply, true, 5, false, 0, true},
    {"crc", Kind::Crc, true, 0, true, 'E', false},
    {"verify", Kind::Verify, true, 0, true, 'V', false},
    {"slow", Kind::Slow, true, 3, true, '+', true},
    {"sendfail", Kind::SendFail, false, 0, false, 0, false},
};

TEST(EmulatedReaderTest, EachFaultShowsInItsTransactionOnly) {
  constexpr uint8_t kAddress = 7;
  for (const FaultCase& c : kFaultCases) {
    SCOPED_TRACE(c.name);
    TestReader reader({{c.kind, 1}});
    const std::unique_ptr<HidDevice> device = reader.CreateDevice();
    // Uses up transaction 0, so that the fault at 1 meets the next frame.
    ASSERT_TRUE(Exchange(*device, FrameOf('W', 0, 0x10)));

    const Report frame = FrameOf('W', kAddress, 0x66);
    EXPECT_EQ(device->SetFeature(frame.data(), 5), c.accepted);
    std::vector<Report> reads;
    reads.reserve(5);
    // The result is dereferenced unchecked, so each read has to succeed, even after a refused send
    // or when no answer comes.
    for (int i = 0; i < 5; ++i) reads.push_back(*Get(*device));
    int stale = 0;
    while (stale < 5 && reads[stale] == frame) ++stale;
    // After a refused send the reads have no echo of this frame to count, so the number is
    // compared for accepted frames.
    if (c.accepted) {
      EXPECT_EQ(stale, c.stale_reads);
    }
    if (c.answered) {
      ASSERT_LT(stale, 5);
      EXPECT_EQ(reads[stale][1], c.letter);
      EXPECT_NE(reads[stale][4], frame[4]);
    }
    EXPECT_EQ(reader.Memory()[kAddress] == 0x66, c.memory_written);
    // A refused send is left out of the received frames but still uses up a transaction number:
    // with sendfail one frame is received here, yet the count below reaches 3.
    EXPECT_EQ(reader.ReceivedFrames().size(), c.accepted ? 2u : 1u);

    const Report next = FrameOf('W', 8, 0x01);
    const std::optional<Report> answer = Exchange(*device, next);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)[1], '+');
    EXPECT_EQ(reader.TransactionCount(), 3);
  }
}

TEST(EmulatedReaderTest, UnplugTakesTheFrameGoesAwayAndSaysSo) {
  TestReader reader({{Kind::Unplug, 1}});
  const std::unique_ptr<HidDevice> device = reader.CreateDevice();
  int unplugged = 0;
  // Connected without a context object, the lambda runs as soon as the signal is sent. A count
  // still at zero after the device call therefore means that the reader itself puts off the
  // signal.
  QObject::connect(&reader, &EmulatedReader::Unplugged, [&unplugged] { ++unplugged; });
  ASSERT_TRUE(Exchange(*device, FrameOf('W', 0, 0x10)));

  // The frame is accepted and then lost with the device: its byte 0x20 never reaches address 1.
  EXPECT_TRUE(device->SetFeature(FrameOf('W', 1, 0x20).data(), 5));
  EXPECT_FALSE(reader.IsPluggedIn());
  EXPECT_FALSE(device->IsPluggedIn());
  EXPECT_FALSE(Get(*device));
  EXPECT_FALSE(device->SetFeature(FrameOf('W', 2, 0x30).data(), 5));
  EXPECT_EQ(reader.Memory()[1], 0x00);
  // The notice comes through the event loop, not from inside the device call.
  EXPECT_EQ(unplugged, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(unplugged, 1);
}

TEST(EmulatedReaderTest, LogsEveryReportSetAndGotInOrder) {
  TestReader reader({{Kind::Slow, 0}});
  const std::unique_ptr<HidDevice> device = reader.CreateDevice();
  const Report frame = FrameOf('W', 3, 0x44);
  ASSERT_TRUE(device->SetFeature(frame.data(), 5));
  std::vector<Report> reads;
  reads.reserve(4);
  // Slow gives three stale reads, so the fourth is the answer and the log covers both kinds.
  for (int i = 0; i < 4; ++i) reads.push_back(*Get(*device));

  const std::vector<EmulatedFrame> expected = {
      {true, frame}, {false, reads[0]}, {false, reads[1]}, {false, reads[2]}, {false, reads[3]},
  };
  EXPECT_EQ(reader.Exchanges(), expected);
  EXPECT_EQ(reader.ReceivedFrames(), std::vector<Report>{frame});
}

TEST(EmulatedReaderTest, DeviceObjectOutlivingItsReaderFailsEveryCall) {
  auto reader = std::make_unique<TestReader>();
  const std::unique_ptr<HidDevice> device = reader->CreateDevice();
  // The device object does not keep its reader alive. It has to notice that the reader is gone and
  // fail, instead of using a dead pointer.
  reader.reset();
  EXPECT_FALSE(device->IsPluggedIn());
  EXPECT_FALSE(device->SetFeature(FrameOf('W', 1, 1).data(), 5));
  EXPECT_FALSE(Get(*device));
}

TEST(EmulatedReaderTest, ProtocolRunsOnAnotherThreadAndTheUnplugNoticeReachesThisOne) {
  constexpr int kWrites = 50;
  TestReader reader({{Kind::Unplug, kWrites}});
  QThread* notice_thread = nullptr;
  QObject::connect(&reader, &EmulatedReader::Unplugged,
                   [&notice_thread] { notice_thread = QThread::currentThread(); });
  int confirmed = 0;
  std::thread handler([&reader, &confirmed] {
    // Runs once more than kWrites: transactions 0 to 49 are confirmed and number 50 meets the
    // unplug. Its read fails, so confirmed stays at 50.
    for (int i = 0; i <= kWrites; ++i) {
      const Report frame = FrameOf('W', static_cast<uint8_t>(i), static_cast<uint8_t>(i + 1));
      if (!reader.HandleSetFeature(frame.data(), 5)) continue;
      Report report{};
      if (reader.HandleGetFeature(report.data(), 5) && report[1] == '+') ++confirmed;
    }
  });
  // Joining first makes it sound to read confirmed here without a lock.
  handler.join();

  EXPECT_EQ(confirmed, kWrites);
  EXPECT_FALSE(reader.IsPluggedIn());
  EXPECT_EQ(reader.Memory()[kWrites - 1], kWrites);
  QCoreApplication::processEvents();
  // The lambda runs in the thread that sends the signal, so this shows that the notice was moved
  // to the thread running the event loop.
  EXPECT_EQ(notice_thread, QThread::currentThread());
}

}  // namespace
