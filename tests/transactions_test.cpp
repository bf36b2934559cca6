/*
 * Checks single-byte reads and writes to the reader, from the frame sent to the message shown.
 * WriteReaderByte and ReadReaderByte work on a ReaderLink, which joins the ui, the waits and the
 * current device, and return an outcome that ReportTransaction turns into a message, the status
 * window and the progress. The fixture's ui, waits and logging device append to one shared log, so
 * tests can compare the exact order of events, sends, waits and polls. Emulated faults, scripted
 * replies and real timers supply the different conditions.
 */
#include "protocol/transactions.h"
#include "tests/support/thread_cpu_time.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "backends/emulated/emulated_reader.h"
#include "cli/scaled_waits.h"
#include "device/forwarding_device.h"
#include "protocol/timer_waits.h"
#include "tests/support/recording_waits.h"
#include "tests/support/state_fixture.h"
#include "tests/support/test_reader.h"

namespace {

const QString kCrcMessage =
    QStringLiteral("CRC Error in data to USB Kardivo III! Check connection.");
const QString kAbortMessage = QStringLiteral("User Abort!! Not all data was programmed !!!");
// A stopped read wrote nothing: it says that it did not read.
const QString kReadAbortMessage = QStringLiteral("User Abort!! The reader's memory was not read.");
const QString kSendMessage =
    QStringLiteral("Error sending data to USB Kardivo III !! Check connection.");

// Writes two upper-case digits per byte, separated by spaces, so a frame in the log reads like "00
// 57 03 10 44".
QString Hex(const uint8_t* bytes, int length) {
  QStringList parts;
  for (int i = 0; i < length; ++i)
    parts << QStringLiteral("%1").arg(uint{bytes[i]}, 2, 16, QLatin1Char('0')).toUpper();
  return parts.join(QLatin1Char(' '));
}

// Passes every call on to a real device object and writes the reports into the shared log.
class LoggingDevice : public ForwardingDevice {
 public:
  LoggingDevice(std::unique_ptr<HidDevice> device, QStringList& log)
      : ForwardingDevice(std::move(device)), log_(log) {}
  bool SetFeature(const uint8_t* buffer, int length) override {
    // The call goes first because its result is part of the log entry: a refused frame is logged
    // too, with " refused" after its bytes.
    const bool accepted = ForwardingDevice::SetFeature(buffer, length);
    log_ << QStringLiteral("set ") + Hex(buffer, length) +
                (accepted ? QString() : QStringLiteral(" refused"));
    return accepted;
  }
  bool GetFeature(uint8_t* buffer, int length) override {
    // Logged before the call, so the entry counts attempts to read, whether or not a report comes
    // back.
    log_ << QStringLiteral("get");
    return ForwardingDevice::GetFeature(buffer, length);
  }

 private:
  QStringList& log_;
};

// Answers each read with the next report of its script; nullopt (or an empty script) fails it.
class ScriptedDevice : public HidDevice {
 public:
  QString ProductName() const override { return QStringLiteral("USB Kardivo III"); }
  uint16_t VendorID() const override { return 1; }
  uint16_t ProductID() const override { return 2; }
  int FeatureReportByteLength() const override { return 5; }
  bool SetFeature(const uint8_t*, int) override { return send_error.isEmpty(); }
  QString LastError() const override { return send_error; }
  bool GetFeature(uint8_t* buffer, int length) override {
    // Counted before any check, so reads that fail for lack of a reply are included; tests use
    // this as the number of polls.
    ++reads;
    // The copy below writes a whole report of five bytes, so a buffer of another length is turned
    // down first.
    if (replies.empty() || length != 5) return false;
    const std::optional<ReaderReport> reply = replies.front();
    replies.pop_front();
    if (!reply) return false;
    std::copy(reply->begin(), reply->end(), buffer);
    return true;
  }
  bool IsPluggedIn() const override { return true; }
  bool CanOpen() const override { return true; }
  QString OpenError() const override { return {}; }

  std::deque<std::optional<ReaderReport>> replies;
  int reads = 0;
  // Refuses every frame with this reason when set.
  QString send_error;
};

class TransactionsTest : public StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    ui.on_process_events = [this] { log << QStringLiteral("events"); };
    // Keeps whether the status window was still visible when the message came up. That cannot be
    // told afterwards, since a failed transaction leaves the window hidden either way.
    ui.on_message = [this](const FakeUi::Message&) { visible_at_message = ui.status_visible; };
  }
  // Sets the device on the link that is current at the time of the call, so a test that wants
  // another link must switch to it before calling this.
  void Attach(std::vector<EmulatedFault> faults = {}) {
    reader = std::make_unique<TestReader>(std::move(faults));
    device = std::make_unique<LoggingDevice>(reader->CreateDevice(), log);
    link->device = device.get();
  }
  // The device list frees the device object after clearing the current device.
  void FreeDevice() {
    link->device = nullptr;
    device.reset();
  }
  // A transaction as a programming run makes it: carried out, then reported.
  bool Write(uint8_t address, uint8_t value) {
    last = WriteReaderByte(*link, address, value);
    return ReportTransaction(ui, address, last);
  }
  bool Read(uint8_t address, uint8_t& value) {
    last = ReadReaderByte(*link, address, value);
    return ReportTransaction(ui, address, last);
  }
  // As a programming run has it before each transaction.
  void ShowStatusWindow() {
    ui.SetStatusVisible(true);
    // Forgets the change made by showing the window, so that only changes made by the transaction
    // remain.
    ui.status_changes.clear();
  }
  // The status the last transaction returned.
  uint8_t LastUsbError() const { return last.status; }

  // Declared before the waits and the device because both hold a reference to it: members are
  // destroyed in reverse order, so the log outlives them.
  QStringList log;
  RecordingWaits waits{log};
  ReaderLink recorded_link{ui, waits};
  // The helpers go through this pointer, so a derived fixture can run the same transactions with
  // other waits by pointing it at another link.
  ReaderLink* link = &recorded_link;
  TransactionOutcome last;
  std::unique_ptr<TestReader> reader;
  std::unique_ptr<HidDevice> device;
  std::optional<bool> visible_at_message;
};

// ---- One transaction per outcome ----

struct OutcomeCase {
  const char* name;
  std::vector<EmulatedFault::Kind> faults;  // in the transaction under test
  bool closing;                             // f_do_close_app set beforehand
  bool read;                                // Read(9) instead of Write(6, 0x25)
  uint8_t status;
  QString message;  // empty: none shown
  // True for verify errors alone: their message appears while the status window is still shown,
  // and the window is hidden after it. The other failures hide the window first.
  bool visible_at_message;
  // What the caller's variable holds afterwards, on failure as well. With no answer, an abort or a
  // refused frame it is 0, while a verify error still hands over the byte that was read.
  uint8_t caller_byte;  // reads only
};

constexpr uint8_t kWriteAddress = 6;
constexpr uint8_t kWriteValue = 0x25;
constexpr uint8_t kReadAddress = 9;
constexpr uint8_t kStoredValue = 0xC3;

const QString kNoReplyAt6 =
    QStringLiteral("Error receiving data from USB Kardivo III Memory #6 !!\r\r  Check connection.");
const QString kNoReplyAt9 =
    QStringLiteral("Error receiving data from USB Kardivo III Memory #9 !!\r\r  Check connection.");
const QString kVerifyAt6 =
    QStringLiteral("Verify error in data write to USB Kardivo III\r\rMemory 6 Written06 Read=25");
const QString kVerifyAt9 =
    QStringLiteral("Verify error in data write to USB Kardivo III\r\rMemory 9 Written09 Read=C3");

using Kind = EmulatedFault::Kind;

const OutcomeCase kOutcomeCases[] = {
    {"WriteConfirmed", {}, false, false, 0, {}, false, 0},
    {"WriteConfirmedAfterSlowReply", {Kind::Slow}, false, false, 0, {}, false, 0},
    {"WriteCrc", {Kind::Crc}, false, false, 1, kCrcMessage, false, 0},
    {"WriteVerify", {Kind::Verify}, false, false, 2, kVerifyAt6, true, 0},
    {"WriteNoReply", {Kind::NoReply}, false, false, 3, kNoReplyAt6, false, 0},
    {"WriteUnplugged", {Kind::Unplug}, false, false, 3, kNoReplyAt6, false, 0},
    {"WriteAborted", {}, true, false, 4, kAbortMessage, false, 0},
    {"WriteSendFailed", {Kind::SendFail}, false, false, 5, kSendMessage, false, 0},
    {"ReadConfirmed", {}, false, true, 0, {}, false, kStoredValue},
    {"ReadConfirmedAfterSlowReply", {Kind::Slow}, false, true, 0, {}, false, kStoredValue},
    {"ReadCrc", {Kind::Crc}, false, true, 1, kCrcMessage, false, 0},
    {"ReadVerify", {Kind::Verify}, false, true, 2, kVerifyAt9, true, kStoredValue},
    {"ReadNoReply", {Kind::NoReply}, false, true, 3, kNoReplyAt9, false, 0},
    {"ReadUnplugged", {Kind::Unplug}, false, true, 3, kNoReplyAt9, false, 0},
    {"ReadAborted", {}, true, true, 4, kReadAbortMessage, false, 0},
    {"ReadSendFailed", {Kind::SendFail}, false, true, 5, kSendMessage, false, 0},
};

// TransactionsTest is already a GoogleTest fixture, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class TransactionOutcomeTest : public TransactionsTest,
                               public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(TransactionOutcomeTest, StatusMessageStatusWindowAndValue) {
  const OutcomeCase& c = GetParam();
  std::vector<EmulatedFault> faults;
  faults.reserve(c.faults.size());
  for (Kind kind : c.faults) faults.push_back({kind, 0});
  Attach(faults);
  T_reader_image memory{};
  memory[kReadAddress] = kStoredValue;
  reader->SetMemory(memory);
  link->f_do_close_app = c.closing;
  ShowStatusWindow();

  // Neither the stored byte nor 0, so a read that leaves the caller's variable alone shows up in
  // every read case.
  uint8_t value = 0xEE;
  const bool ok = c.read ? Read(kReadAddress, value) : Write(kWriteAddress, kWriteValue);

  const uint8_t address = c.read ? kReadAddress : kWriteAddress;
  EXPECT_EQ(ok, c.status == 0);
  EXPECT_EQ(last.status, c.status);
  EXPECT_EQ(last.message, c.message);
  if (c.message.isEmpty()) {
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts().join(QLatin1Char('|')).toStdString();
  } else {
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, FakeUi::Message::Error);
    EXPECT_EQ(ui.messages[0].text, c.message);
    EXPECT_EQ(visible_at_message, c.visible_at_message);
  }
  // The window stays up after success, because a run goes on to its next transaction, and is
  // hidden after any failure.
  EXPECT_EQ(ui.status_visible, c.status == 0);
  // Progress moves to the address only once the byte is confirmed; a failed transaction leaves no
  // trace in it.
  EXPECT_EQ(ui.progress_positions, c.status == 0 ? std::vector<int>{address} : std::vector<int>{});
  if (c.read) {
    EXPECT_EQ(value, c.caller_byte);
  } else if (c.status == 0) {
    EXPECT_EQ(reader->Memory()[kWriteAddress], kWriteValue);
  }
}

// The case names become part of the test names, so they must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Outcomes, TransactionOutcomeTest, ::testing::ValuesIn(kOutcomeCases),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Frames, waits and polls ----

TEST_F(TransactionsTest, SendsTheFramesOfWritesReadsAndTheClosingCommand) {
  Attach();
  uint8_t value = 0;
  EXPECT_TRUE(Write(1, 0x5A));
  EXPECT_TRUE(Write(kClosingAddress, 0x00));
  EXPECT_TRUE(Read(1, value));
  EXPECT_TRUE(Write(0, 0x00));

  // A frame is a zero, 'W' or 'R', the address, the value and a check byte, the exclusive or of
  // the three before it: 0x57 ^ 0x01 ^ 0x5A = 0x0C. A read sends 0 as its value, so its check byte
  // is 0x52 ^ 0x01 = 0x53.
  const std::vector<std::array<uint8_t, 5>> expected = {
      {0x00, 0x57, 0x01, 0x5A, 0x0C},
      {0x00, 0x57, 0xFF, 0x00, 0xA8},
      {0x00, 0x52, 0x01, 0x00, 0x53},
      {0x00, 0x57, 0x00, 0x00, 0x57},
  };
  EXPECT_EQ(reader->ReceivedFrames(), expected);
  EXPECT_EQ(value, 0x5A);
  EXPECT_EQ(ui.progress_positions, (std::vector<int>{1, 255, 1, 0}));
}

struct OrderCase {
  const char* name;
  std::vector<EmulatedFault::Kind> faults;
  bool read;
  QStringList expected;
};

// After the frame a read waits 10 ms and a write 100. Each poll then runs events before it gets a
// report, and 250 ms pass before the next one. A slow reply is accepted at the fourth get, so
// three such waits appear. A CRC answer ends the polls just as a confirmation does, with no wait
// after it.
const OrderCase kOrderCases[] = {
    {"ReadAnsweredAtOnce", {}, true, {"events", "set 00 52 03 00 51", "wait 10", "events", "get"}},
    {"WriteAnsweredAtOnce",
     {},
     false,
     {"events", "set 00 57 03 10 44", "wait 100", "events", "get"}},
    {"WriteAnsweredAtTheFourthRead",
     {Kind::Slow},
     false,
     {"events", "set 00 57 03 10 44", "wait 100", "events", "get", "wait 250", "events", "get",
      "wait 250", "events", "get", "wait 250", "events", "get"}},
    {"CrcAnswerEndsThePolls",
     {Kind::Crc, Kind::Slow},
     false,
     {"events", "set 00 57 03 10 44", "wait 100", "events", "get", "wait 250", "events", "get",
      "wait 250", "events", "get", "wait 250", "events", "get"}},
    {"RefusedFrameIsNeitherWaitedForNorPolled",
     {Kind::SendFail},
     false,
     {"events", "set 00 57 03 10 44 refused"}},
};

class TransactionOrderTest : public TransactionsTest,
                             public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TransactionOrderTest, SendsWaitsAndPollsInOrder) {
  const OrderCase& c = GetParam();
  std::vector<EmulatedFault> faults;
  faults.reserve(c.faults.size());
  for (Kind kind : c.faults) faults.push_back({kind, 0});
  Attach(faults);
  uint8_t value = 0;
  if (c.read) {
    Read(3, value);
  } else {
    Write(3, 0x10);
  }
  EXPECT_EQ(log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Orders, TransactionOrderTest, ::testing::ValuesIn(kOrderCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(TransactionsTest, TenStaleReportsGiveNoReplyForTheAddress) {
  Attach({{Kind::NoReply, 0}});
  EXPECT_FALSE(Write(1, 0x5A));
  EXPECT_EQ(LastUsbError(), kUsbNoReply);
  EXPECT_EQ(log.count(QStringLiteral("get")), 10);
  // The wait follows the tenth failed poll too, so a write that gets no answer takes 100 + 10 *
  // 250 = 2600 ms before it is reported.
  EXPECT_EQ(log.count(QStringLiteral("wait 250")), 10);
  EXPECT_EQ(log.last(), QStringLiteral("wait 250"));
  EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral(
                            "Error receiving data from USB Kardivo III Memory #1 !!\r\r  Check "
                            "connection.")});
}

TEST_F(TransactionsTest, WaitSettleAsksForEightHundredMilliseconds) {
  WaitSettle(*link);
  EXPECT_EQ(log, QStringList{QStringLiteral("settle 800")});
}

// ---- Close requests ----

TEST_F(TransactionsTest, CloseRequestedBeforeStillSendsAndWaitsButNeverPolls) {
  Attach();
  link->f_do_close_app = true;
  EXPECT_FALSE(Write(3, 0x10));
  // The flag is looked at only after the first wait: the frame has already gone to the reader, but
  // there is no poll and no further run of events.
  EXPECT_EQ(log, (QStringList{"events", "set 00 57 03 10 44", "wait 100"}));
  EXPECT_EQ(LastUsbError(), kUsbUserAbort);
  EXPECT_EQ(ui.Texts(), QStringList{kAbortMessage});
}

TEST_F(TransactionsTest, CloseRequestedDuringPollsEndsAtTheNextPoll) {
  Attach({{Kind::Slow, 0}});
  waits.on_wait = [this](int n) {
    // The first wait is the 100 ms after the send, so the second is the 250 ms after the first
    // poll. The log ends with that wait, which shows that the flag is checked before the next poll
    // runs events.
    if (n == 2) link->f_do_close_app = true;
  };
  EXPECT_FALSE(Write(3, 0x10));
  EXPECT_EQ(log,
            (QStringList{"events", "set 00 57 03 10 44", "wait 100", "events", "get", "wait 250"}));
  EXPECT_EQ(LastUsbError(), kUsbUserAbort);
  EXPECT_EQ(ui.Texts(), QStringList{kAbortMessage});
  EXPECT_FALSE(ui.status_visible);
}

// ---- The device goes away ----

TEST_F(TransactionsTest, NoCurrentDeviceIsASendFailure) {
  EXPECT_FALSE(Write(0, 0x00));
  EXPECT_EQ(LastUsbError(), kUsbSendFailed);
  // Events run before the device is looked up, and nothing is waited for when there is none.
  EXPECT_EQ(log, QStringList{"events"});
  EXPECT_EQ(ui.Texts(), QStringList{kSendMessage});
}

TEST_F(TransactionsTest, DeviceFreedDuringTheFirstWaitIsNeverTouchedAgain) {
  Attach();
  waits.on_wait = [this](int n) {
    if (n == 1) FreeDevice();
  };
  EXPECT_FALSE(Write(4, 0x10));
  EXPECT_EQ(LastUsbError(), kUsbNoReply);
  EXPECT_EQ(log.count(QStringLiteral("get")), 0);
  // One run of events before the send and one for each of the ten polls. The polls go on without a
  // device, so the outcome is a missing reply after the usual time and not a send failure.
  EXPECT_EQ(log.count(QStringLiteral("events")), 11);
  EXPECT_EQ(log.count(QStringLiteral("wait 250")), 10);
  EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral(
                            "Error receiving data from USB Kardivo III Memory #4 !!\r\r  Check "
                            "connection.")});

  log.clear();
  // The next transaction finds no device from the start, so it fails at the send, with no waits at
  // all.
  EXPECT_FALSE(Write(5, 0x10));
  EXPECT_EQ(LastUsbError(), kUsbSendFailed);
  EXPECT_EQ(log, QStringList{"events"});
}

TEST_F(TransactionsTest, DeviceFreedWhileEventsRunBeforeTheSend) {
  Attach();
  // Replaces the fixture's logging handler. The device goes away in the events that come before
  // the send, so the link's device must be read after them; a pointer taken earlier would be
  // dangling.
  ui.on_process_events = [this] { FreeDevice(); };
  EXPECT_FALSE(Write(4, 0x10));
  EXPECT_EQ(LastUsbError(), kUsbSendFailed);
  EXPECT_EQ(reader->TransactionCount(), 0);
}

// ---- Replies a scripted device gives ----

class ScriptedTransactionsTest : public TransactionsTest {
 protected:
  void SetUp() override {
    TransactionsTest::SetUp();
    // The scripted device writes nothing to the log, so in these tests the log holds just events
    // and waits, and polls are counted in its own reads.
    link->device = &scripted;
  }
  ScriptedDevice scripted;
};

TEST_F(ScriptedTransactionsTest, ReadHandsOverByteThreeOfTheCrcAnswer) {
  // Read of address 5: check byte 0x52 ^ 0x05 = 0x57.
  scripted.replies = {ReaderReport{0x00, 0x52, 0x05, 0x00, 0x57},
                      ReaderReport{0x00, 'E', 'C', 0x77, 0x12}};
  uint8_t value = 0xEE;
  EXPECT_FALSE(Read(5, value));
  EXPECT_EQ(value, 0x77);
  EXPECT_EQ(LastUsbError(), kUsbCrcError);
  EXPECT_EQ(scripted.reads, 2);
  EXPECT_EQ(ui.Texts(), QStringList{kCrcMessage});
}

TEST_F(ScriptedTransactionsTest, EWithoutCIsAVerifyError) {
  // Both letters are needed for a CRC error. With another second letter the report is an answer
  // that confirms nothing, so it ends the polls at the first read. The message gives that letter's
  // code, 0x58 for 'X', after Written and the 0x33 passed to Write after Read.
  scripted.replies = {ReaderReport{0x00, 'E', 'X', 0x11, 0x00}};
  EXPECT_FALSE(Write(4, 0x33));
  EXPECT_EQ(LastUsbError(), kUsbVerifyError);
  EXPECT_EQ(scripted.reads, 1);
  EXPECT_EQ(ui.Texts(),
            QStringList{QStringLiteral(
                "Verify error in data write to USB Kardivo III\r\rMemory 4 Written58 Read=33")});
}

TEST_F(ScriptedTransactionsTest, ARefusedFrameCarriesTheDevicesReasonAsItsDetail) {
  scripted.send_error = QStringLiteral("ioctl (SFEATURE): Broken pipe");
  EXPECT_FALSE(Write(4, 0x33));
  EXPECT_EQ(last.status, kUsbSendFailed);
  EXPECT_EQ(
      ui.messages,
      (std::vector<FakeUi::Message>{{FakeUi::Message::Error, kSendMessage, scripted.send_error}}));
}

TEST_F(ScriptedTransactionsTest, FailedReadsArePollsLikeStaleReports) {
  // The third report confirms the write: '+', then the address and the value that were sent. Each
  // of the two failed reads before it costs one wait of 250 ms.
  scripted.replies = {std::nullopt, std::nullopt, ReaderReport{0x00, '+', 0x04, 0x33, 0x00}};
  EXPECT_TRUE(Write(4, 0x33));
  EXPECT_EQ(log.count(QStringLiteral("wait 250")), 2);
  EXPECT_EQ(ui.progress_positions, std::vector<int>{4});
}

TEST_F(ScriptedTransactionsTest, ReadingThatAlwaysFailsGivesNoReply) {
  uint8_t value = 0xEE;
  // The script is empty, so all ten polls fail. The caller's byte is still overwritten, with 0,
  // though no report came.
  EXPECT_FALSE(Read(1, value));
  EXPECT_EQ(LastUsbError(), kUsbNoReply);
  EXPECT_EQ(scripted.reads, 10);
  EXPECT_EQ(value, 0);
}

// ---- With the real Timer1 ----

class RealTimerTransactionsTest : public TransactionsTest {
 protected:
  void SetUp() override {
    TransactionsTest::SetUp();
    // Has to come before Attach, which hands the device to whichever link is current.
    link = &real_link;
    ui.process_qt_events = true;
  }
  TimerWaits real_waits;
  ReaderLink real_link{ui, real_waits};
  // The same waits in the event loop at a share of their length, for tests that do not time them.
  ScaledWaits short_waits{real_waits, 2};
  ReaderLink short_link{ui, short_waits};
};

TEST_F(RealTimerTransactionsTest, WriteWaitsItsLengthWithoutUsingTheProcessor) {
  Attach();
  QElapsedTimer wall;
  wall.start();
  const double cpu_start = ThreadCpuMilliseconds();
  EXPECT_TRUE(Write(5, 0x42));
  const double cpu_ms = ThreadCpuMilliseconds() - cpu_start;
  const qint64 wall_ms = wall.elapsed();

  EXPECT_EQ(reader->Memory()[5], 0x42);
  // The reply is there at the first poll, so the 100 ms after the send are the only wait, and they
  // set the lower bound.
  EXPECT_GE(wall_ms, 100);
  // Blocking costs well under a millisecond; spinning takes tens, even on a busy machine.
  EXPECT_LT(cpu_ms, 20.0) << "wall " << wall_ms << " ms";
}

TEST_F(RealTimerTransactionsTest, ReaderUnpluggedMidTransactionIsHandledFromTheEventLoop) {
  // Switched before Attach so that the device lands on this link. The test depends on the event
  // loop running during the waits, not on how long they last.
  link = &short_link;
  Attach({{Kind::Unplug, 0}});
  bool removal_handled = false;
  QObject::connect(reader.get(), &EmulatedReader::Unplugged, [this, &removal_handled] {
    // Runs from the reader's signal while the transaction is waiting. It frees the very device the
    // transaction uses, so the polls must look at the link again; the count of 0 gets below shows
    // that they do.
    FreeDevice();
    removal_handled = true;
  });
  EXPECT_FALSE(Write(7, 0x01));
  EXPECT_TRUE(removal_handled);
  EXPECT_EQ(LastUsbError(), kUsbNoReply);
  EXPECT_EQ(log.count(QStringLiteral("get")), 0);

  // The link has no device any more, so this write fails at the send instead of waiting for a
  // reply.
  EXPECT_FALSE(Write(8, 0x01));
  EXPECT_EQ(LastUsbError(), kUsbSendFailed);
}

}  // namespace
