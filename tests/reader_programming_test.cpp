/*
 * Runs the programming of a reader from the button to the last frame, with emulated readers
 * instead of hardware and waits that return at once. The fixture links a device controller to the
 * device list and puts the programming on top; a rescan fills the list, a search picks the reader
 * from it, and the transactions go through a tracing wrapper. Reports, waits and the copy of the
 * window land in one log, so the tests can check their order as well as the resulting memory.
 * Scripted answers and hooks change the world in the middle of a run, as a user or a cable would.
 */
#include "protocol/programming.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "backends/emulated/emulated_reader.h"
#include "backends/emulated/emulated_reader_source.h"
#include "device/device_identity.h"
#include "device/device_list.h"
#include "device/hid_device_controller.h"
#include "device/tracing_device.h"
#include "keys/setup_record_texts.h"
#include "setup/setup_files.h"
#include "tests/support/fake_hid_source.h"
#include "tests/support/files.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recording_waits.h"
#include "tests/support/state_fixture.h"
#include "tests/support/test_reader.h"

namespace {

QStringList Texts(const DeviceList& list) {
  QStringList texts;
  for (int index = 0; index < list.Count(); ++index) texts << list.Text(index);
  return texts;
}

// The texts are compared whole, so the run of blanks at the end and the bare carriage returns
// matter.
const QString kFirstPrompt = QStringLiteral(
    "Make sure USB Kardivo III is connected, \rand press OK to start programming...          "
    "          ");
const QString kLaterPrompt = QStringLiteral(
    "USB Kardivo III not found.\r\rConnect USB Kardivo III to USB Port and try again.");
const QString kCompleted =
    QStringLiteral("USB Kardivo III programming completed ok.                          ");

// The reader memory the default setup gives in custom mode.
T_reader_image DefaultImage() {
  T_reader_image image;
  image.fill(0xFF);
  // Byte 2 switches on track 2 alone, 0x25 is 37 for the maximum and the number of characters to
  // send, and byte 7 holds the start position 1 less one. The 0xFF after the header means that
  // both texts are empty.
  const uint8_t header[] = {0x00, 0x5A, 0x02, 0x00, 0x00, 0x01, 0x25, 0x00, 0x25};
  std::copy(std::begin(header), std::end(header), image.begin());
  return image;
}

std::vector<EmulatedFault> Faults(const char* text) {
  const std::optional<std::vector<EmulatedFault>> faults =
      ParseEmulatedFaults(QString::fromLatin1(text), nullptr);
  // A typing error in a fault list fails the test here instead of passing unnoticed as a reader
  // without faults.
  if (!faults) {
    ADD_FAILURE() << "not a list of faults: " << text;
    return {};
  }
  return *faults;
}

// Addresses of the frames a reader took, in order.
std::vector<int> FrameAddresses(const TestReader& reader) {
  std::vector<int> addresses;
  // A frame is 00, the command, the address, the data and a check byte, so index 2 is the address.
  for (const auto& frame : reader.ReceivedFrames()) addresses.push_back(frame[2]);
  return addresses;
}

std::vector<int> AddressesUpTo(int last) {
  std::vector<int> addresses;
  for (int address = 0; address <= last; ++address) addresses.push_back(address);
  return addresses;
}

// The first word of each log line: "set", "get", "wait", "settle", "form".
QStringList Kinds(const QStringList& log) {
  QStringList kinds;
  for (const QString& line : log) kinds << line.section(u' ', 0, 0);
  return kinds;
}

// The real device controller (without the system's devices) with emulated readers and fake
// devices, the device list it fills, and the programming on top, with waits that return at once.
// Every feature report and every wait goes into one log, in order.
class ProgrammingTest : public StateFixture {
 protected:
  // The wrapper and the connection are set up before any scan, so a device that enters the list is
  // already traced. A rescan that finds a change makes the controller emit DeviceChange, and the
  // list is rebuilt from it.
  void SetUp() override {
    StateFixture::SetUp();
    SetDefaultSetup(setup);
    // Hotplug notices arrive through the event loop, which the waits and prompts keep running.
    ui.process_qt_events = true;
    auto owned = std::make_unique<FakeHidSource>();
    // The controller takes ownership of the source; the raw pointer stays usable for attaching
    // devices later.
    source = owned.get();
    controller.AddSource(std::move(owned));
    list.SetDeviceWrapper([this](std::unique_ptr<HidDevice> device) {
      return std::make_unique<TracingDevice>(std::move(device),
                                             [this](const QString& line) { log << line; });
    });
    QObject::connect(&controller, &HidDeviceController::DeviceChange,
                     [this] { list.Rebuild(controller); });
  }

  // The reader is seen by the programming only after the next Scan. The returned reference stays
  // valid when more readers are added, because the vector moves the pointers and not the readers.
  TestReader& AddReader(std::vector<EmulatedFault> faults = {}) {
    readers.push_back(std::make_unique<TestReader>(std::move(faults)));
    ListEmulatedReader(controller, *readers.back());
    return *readers.back();
  }
  void Scan() { controller.Rescan(); }
  // The answers to the prompts, and a call during the n-th message box (from 1).
  void OnMessage(std::function<void(int n)> action) {
    ui.on_message = [this, action = std::move(action)](const FakeUi::Message&) {
      // The message is counted after it has been recorded, so the first box gives 1.
      action(static_cast<int>(ui.messages.size()));
    };
  }

  // The Program button with the fixture's custom-mode flag.
  ProgrammingOutcome ProgramButton(int setup_item_index) {
    return programming.ProgramChosenSetup(custom_mode, setup_item_index);
  }

  // Members are built in the order they are declared, and several take earlier ones: texts needs
  // setup, waits needs log, and programming needs list, waits, texts and setup. Readers come
  // before the controller so that they outlive it.
  T_setup_data setup{};
  bool custom_mode = true;
  SetupRecordTexts texts{setup};
  QStringList log;
  RecordingWaits waits{log};
  std::vector<std::unique_ptr<TestReader>> readers;
  HidDeviceController controller;
  FakeHidSource* source = nullptr;
  DeviceList list;
  int copies_to_record = 0;
  ReaderProgramming programming{list, {ui, waits, texts}, setup, [this] {
                                  ++copies_to_record;
                                  // The copy of the window is written to the same log as the
                                  // reports, which lets a test show that it comes before the first
                                  // frame.
                                  log << QStringLiteral("form to setup");
                                }};
};

TEST_F(ProgrammingTest, ARunWritesTheImageAndTheClosingCommandIn106Transactions) {
  TestReader& reader = AddReader();
  Scan();
  std::vector<uint8_t> busy_during_waits;
  // The flag is sampled during the waits because that is when other events can run in the middle
  // of a transfer.
  waits.on_wait = [&](int) { busy_during_waits.push_back(programming.ProgrammingBusy()); };
  // Optional, so that a run without a message is told apart from one whose status was already
  // hidden.
  std::optional<bool> status_visible_at_message;
  ui.on_message = [&](const FakeUi::Message&) { status_visible_at_message = ui.status_visible; };

  EXPECT_EQ(ProgramButton(-1).status, ProgrammingStatus::Done);

  EXPECT_EQ(reader.Memory(), DefaultImage());
  std::vector<int> expected_addresses = AddressesUpTo(104);
  // The closing command is a frame of its own with the address 0xFF, sent after the 105 data
  // bytes, which makes 106 transactions.
  expected_addresses.push_back(0xFF);
  EXPECT_EQ(FrameAddresses(reader), expected_addresses);

  // The copy of the window and the settle pause, then per byte: frame, 100 ms, one read.
  QStringList expected_kinds{QStringLiteral("form"), QStringLiteral("settle")};
  for (int i = 0; i < 106; ++i)
    expected_kinds << QStringLiteral("set") << QStringLiteral("wait") << QStringLiteral("get");
  // This fixes the order in each transaction: the reply is read only after the wait, and the next
  // frame is sent only after the reply.
  EXPECT_EQ(Kinds(log), expected_kinds);
  EXPECT_EQ(log[1], QStringLiteral("settle 800"));
  EXPECT_EQ(log[2], QStringLiteral("set 00 57 00 00 57"));
  EXPECT_EQ(log[3], QStringLiteral("wait 100"));
  // The last byte is the exclusive or of the three before it: 57 ^ 01 ^ 5A = 0C. The closing frame
  // follows the same rule with 57 ^ FF ^ 00 = A8.
  EXPECT_EQ(log[5], QStringLiteral("set 00 57 01 5A 0C"));
  EXPECT_EQ(log[log.size() - 3], QStringLiteral("set 00 57 FF 00 A8"));

  // The bar is set to 1 before the transfer starts, then to each address, and at the end to 255,
  // the address of the closing command, although its maximum is 104.
  std::vector<int> expected_positions{1};
  for (int address = 0; address <= 104; ++address) expected_positions.push_back(address);
  expected_positions.push_back(255);
  EXPECT_EQ(ui.progress_maximum, 104);
  EXPECT_EQ(ui.progress_positions, expected_positions);

  EXPECT_EQ(ui.messages,
            (std::vector<FakeUi::Message>{{FakeUi::Message::Information, kCompleted}}));
  // The status has to be gone before the completion message opens, because the message holds up
  // the run until it is answered.
  EXPECT_EQ(status_visible_at_message, false);
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(std::count(busy_during_waits.begin(), busy_during_waits.end(), 1), 106);
  EXPECT_FALSE(programming.ProgrammingBusy());
  EXPECT_EQ(copies_to_record, 1);
  EXPECT_EQ(programming.CurrentDevice(), list.Device(0));
}

struct FailureCase {
  const char* name;
  const char* faults;
  std::vector<int> frames;  // addresses of the frames the reader took
  uint8_t status;
  QString message;
};

class ProgrammingFailureTest : public ProgrammingTest,
                               public ::testing::WithParamInterface<FailureCase> {};

// The frames taken show where the run stopped, and the single text shows that a failure is
// reported once. Neither the completion message nor the beep may follow, and the status and the
// busy flag have to be cleared as after a success.
TEST_P(ProgrammingFailureTest, TheFirstFailureEndsTheRunWithItsMessageAndNothingAfter) {
  const FailureCase& c = GetParam();
  TestReader& reader = AddReader(Faults(c.faults));
  Scan();

  const ProgrammingOutcome outcome = ProgramButton(-1);

  EXPECT_EQ(outcome.status, ProgrammingStatus::TransactionFailed);
  EXPECT_EQ(outcome.message, c.message);
  EXPECT_EQ(FrameAddresses(reader), c.frames);
  EXPECT_EQ(programming.FailedStatus(), c.status);
  EXPECT_EQ(ui.Texts(), QStringList{c.message});
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_FALSE(ui.status_visible);
  EXPECT_FALSE(programming.ProgrammingBusy());
}

const QString kSendFailed =
    QStringLiteral("Error sending data to USB Kardivo III !! Check connection.");

QString NoReplyAt(int address) {
  return QStringLiteral(
             "Error receiving data from USB Kardivo III Memory #%1 !!\r\r  Check "
             "connection.")
      .arg(address);
}

std::vector<int> WithClosing(std::vector<int> frames) {
  frames.push_back(0xFF);
  return frames;
}

// The number after @ counts transactions from 0, so 105 is the closing command, although its frame
// carries the address 255 and the message names that. A refused send at 50 leaves 49 as the last
// frame taken, while an unplugging at 20 comes after the frame of 20 was received and so ends as a
// missing reply. The expected status is 1 for a CRC error, 2 for a failed verify, 3 for no reply
// and 5 for a failed send.
INSTANTIATE_TEST_SUITE_P(
    Faults, ProgrammingFailureTest,
    ::testing::Values(
        FailureCase{"CrcAtTheFirstByte",
                    "crc@0",
                    {0},
                    1,
                    QStringLiteral("CRC Error in data to USB Kardivo III! Check connection.")},
        FailureCase{"NoReplyAt5", "noreply@5", AddressesUpTo(5), 3, NoReplyAt(5)},
        FailureCase{"VerifyAtTheLastByte", "verify@104", AddressesUpTo(104), 2,
                    QStringLiteral("Verify error in data write to USB Kardivo III\r\rMemory 104 "
                                   "Written68 Read=FF")},
        FailureCase{"SendRefusedAt50", "sendfail@50", AddressesUpTo(49), 5, kSendFailed},
        FailureCase{"UnpluggedAt20", "unplug@20", AddressesUpTo(20), 3, NoReplyAt(20)},
        FailureCase{"ClosingCommandUnanswered", "noreply@105", WithClosing(AddressesUpTo(104)), 3,
                    NoReplyAt(255)}),
    [](const auto& test) { return std::string(test.param.name); });

// The removal arrives while the run still uses the device. The list drops its entry, and the
// programming must let go of the pointer rather than keep one to a freed device.
TEST_F(ProgrammingTest, AReaderUnpluggedMidRunLeavesNoCurrentDeviceAndAnEmptyList) {
  AddReader(Faults("unplug@20"));
  Scan();
  ASSERT_EQ(list.Count(), 1);

  EXPECT_EQ(ProgramButton(-1).status, ProgrammingStatus::TransactionFailed);

  EXPECT_EQ(programming.CurrentDevice(), nullptr);
  EXPECT_EQ(list.Count(), 0);
  // In the last frame 0x14 is address 20.
  EXPECT_EQ(list.ItemIndex(), -1);
  // After the frame of address 20 the device was gone: nothing more reached the reader.
  EXPECT_EQ(log.filter(QStringLiteral("set ")).last(), QStringLiteral("set 00 57 14 FF BC"));
}

struct PromptCase {
  const char* name;
  std::vector<bool> answers;
  int plug_in_at_prompt;  // 0: never
  QStringList prompts;
  bool programmed;
};

class PromptTest : public ProgrammingTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptTest, UpToFourSearchesWithTheirPrompts) {
  const PromptCase& c = GetParam();
  Scan();
  ui.answers.assign(c.answers.begin(), c.answers.end());
  OnMessage([&](int n) {
    // Boxes are counted from 1, so a case with 0 never plugs anything in.
    if (n != c.plug_in_at_prompt) return;
    AddReader();
    Scan();
  });

  const ProgrammingOutcome outcome = ProgramButton(-1);

  EXPECT_EQ(outcome.status,
            c.programmed ? ProgrammingStatus::Done : ProgrammingStatus::ReaderNotFound);
  QStringList expected = c.prompts;
  if (c.programmed) expected << kCompleted;
  EXPECT_EQ(ui.Texts(), expected);
  // Without a reader the run ends before the window is copied and before the settle pause, so a
  // cancelled search leaves the setup record untouched.
  EXPECT_EQ(copies_to_record, c.programmed ? 1 : 0);
  EXPECT_EQ(log.contains(QStringLiteral("settle 800")), c.programmed);
  EXPECT_FALSE(programming.ProgrammingBusy());
}

// Each search that fails is followed by a prompt: look, prompt, look, and so on, up to four of
// each. A reader plugged in during the third prompt is found by the fourth look. One plugged in
// during the fourth prompt comes too late.
INSTANTIATE_TEST_SUITE_P(
    Answers, PromptTest,
    ::testing::Values(
        PromptCase{"CancelOnTheFirstPrompt", {false}, 0, {kFirstPrompt}, false},
        PromptCase{
            "CancelOnTheSecondPrompt", {true, false}, 0, {kFirstPrompt, kLaterPrompt}, false},
        PromptCase{"OkFourTimes",
                   {true, true, true, true},
                   0,
                   {kFirstPrompt, kLaterPrompt, kLaterPrompt, kLaterPrompt},
                   false},
        PromptCase{"PluggedInDuringTheThirdPrompt",
                   {true, true, true},
                   3,
                   {kFirstPrompt, kLaterPrompt, kLaterPrompt},
                   true},
        // OK on the fourth prompt ends the search without a fifth look.
        PromptCase{"PluggedInDuringTheFourthPrompt",
                   {true, true, true, true},
                   4,
                   {kFirstPrompt, kLaterPrompt, kLaterPrompt, kLaterPrompt},
                   false}),
    [](const auto& test) { return std::string(test.param.name); });

// Prompts and waits keep the event loop running, so the button can be pressed again while the
// first press is still being handled. Both the search and the transfer have to turn it away. The
// refused press must also leave the setup number alone, otherwise byte 3 would carry the number of
// a setup that the first press did not ask for.
TEST_F(ProgrammingTest, ProgramPressedDuringARunNeitherStartsAnotherNorChangesTheSetupNumber) {
  custom_mode = false;
  ui.answers = {true};
  std::vector<ProgrammingStatus> presses;
  TestReader* reader = nullptr;
  // The first press finds no reader; while its prompt is up, and later mid-write, the user
  // presses Program for other fixed setups.
  OnMessage([&](int n) {
    if (n != 1) return;
    presses.push_back(ProgramButton(6).status);
    reader = &AddReader();
    Scan();
  });
  waits.on_wait = [&](int n) {
    // The 50th wait falls in the middle of the transfer.
    if (n == 50) presses.push_back(ProgramButton(8).status);
  };

  EXPECT_EQ(ProgramButton(2).status, ProgrammingStatus::Done);

  EXPECT_EQ(presses, (std::vector<ProgrammingStatus>{ProgrammingStatus::AlreadyRunning,
                                                     ProgrammingStatus::AlreadyRunning}));
  // Item 2 of the first press counts from 0, so its setup number is 3; the items 6 and 8 would
  // have given 7 and 9.
  EXPECT_EQ(programming.FixedSetupNumber(), 3);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->Memory()[3], 3);
  EXPECT_EQ(reader->TransactionCount(), 106);
  EXPECT_EQ(ui.Texts(), (QStringList{kFirstPrompt, kCompleted}));
}

TEST_F(ProgrammingTest, WithTwoReadersTheOneListedFirstIsProgrammed) {
  TestReader& first = AddReader();
  TestReader& second = AddReader();
  Scan();

  EXPECT_EQ(ProgramButton(-1).status, ProgrammingStatus::Done);

  EXPECT_EQ(first.TransactionCount(), 106);
  // Not a single frame may reach the second reader, since programming it unasked would overwrite
  // its setup.
  EXPECT_EQ(second.TransactionCount(), 0);
}

struct SetupNumberCase {
  uint8_t custom_mode;
  int item_index;
  uint8_t byte3;
};

class SetupNumberTest : public ProgrammingTest,
                        public ::testing::WithParamInterface<SetupNumberCase> {};

TEST_P(SetupNumberTest, TheProgramButtonPutsTheFixedSetupNumberIntoByte3) {
  const SetupNumberCase& c = GetParam();
  TestReader& reader = AddReader();
  Scan();
  custom_mode = c.custom_mode != 0;

  EXPECT_EQ(ProgramButton(c.item_index).status, ProgrammingStatus::Done);

  EXPECT_EQ(programming.FixedSetupNumber(), c.byte3);
  T_reader_image expected = DefaultImage();
  // Only byte 3 differs from the default image: choosing a fixed setup does not change the rest of
  // what is written.
  expected[3] = c.byte3;
  EXPECT_EQ(reader.Memory(), expected);
}

// In custom mode the number is 0 whatever item is selected. In fixed mode it is the item index
// plus one, so the items 0 to 10 give the setups 1 to 11.
INSTANTIATE_TEST_SUITE_P(Numbers, SetupNumberTest,
                         ::testing::Values(SetupNumberCase{1, 4, 0}, SetupNumberCase{1, -1, 0},
                                           SetupNumberCase{0, 0, 1}, SetupNumberCase{0, 6, 7},
                                           SetupNumberCase{0, 10, 11}));

TEST_F(ProgrammingTest, FixedModeWithNoSetupChosenShowsTheErrorAndDoesNotRun) {
  TestReader& reader = AddReader();
  Scan();
  custom_mode = false;
  // A number from before, which the refused press must neither clear nor replace.
  programming.SetFixedSetupNumber(5);

  EXPECT_EQ(ProgramButton(-1).status, ProgrammingStatus::NoSetupChosen);

  EXPECT_EQ(
      ui.messages,
      (std::vector<FakeUi::Message>{
          {FakeUi::Message::Error, QStringLiteral("No Setup selected !! לא נבחרה אף הגדרה")}}));
  EXPECT_EQ(programming.FixedSetupNumber(), 5);
  EXPECT_EQ(reader.TransactionCount(), 0);
  // An empty log means that the press was refused before the window was copied, not just before
  // the first frame.
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(ProgrammingTest, TheBusyFlagIsClearedWhenAnErrorEndsTheRun) {
  AddReader();
  Scan();
  // A second programming on the same list whose copy of the window throws. The exception has to
  // reach the caller, and the flag has to be cleared on the way out; if it stayed set, later
  // presses would be refused as already running.
  ReaderProgramming throwing(list, {ui, waits, texts}, setup,
                             [] { throw std::runtime_error("window gone"); });

  EXPECT_THROW(throwing.ProgramChosenSetup(true, -1), std::runtime_error);

  EXPECT_FALSE(throwing.ProgrammingBusy());
}

struct IdentityCase {
  const char* name;
  const char* product;
  int feature_report_length;
  bool reader;
};

// The name has to contain "Kardivo II" in exactly this case, which "Kardivo III" does as well, and
// the feature report has to be 5 bytes long. Neither is enough alone: the right name with 9 or 17
// bytes is passed over, and so is a keyboard with 5.
class ReaderIdentityTest : public ProgrammingTest,
                           public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(ReaderIdentityTest, TheReaderHas5ByteFeatureReportsAndKardivoIIInItsName) {
  const IdentityCase& c = GetParam();
  source->Attach(FakeHidSource::Device(QString::fromUtf8(c.product), c.feature_report_length));
  Scan();

  EXPECT_EQ(programming.FindReader(), c.reader);

  // A failed search selects nothing and leaves no current device.
  EXPECT_EQ(list.ItemIndex(), c.reader ? 0 : -1);
  EXPECT_EQ(programming.CurrentDevice(), c.reader ? list.Device(0) : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ReaderIdentityTest,
    ::testing::Values(IdentityCase{"KardivoIII", "USB Kardivo III", 5, true},
                      IdentityCase{"KardivoII", "Kardivo II", 5, true},
                      IdentityCase{"KardivoIIIInALongerName", "Orvel Kardivo III MCR", 5, true},
                      IdentityCase{"NineByteReports", "USB Kardivo III", 9, false},
                      IdentityCase{"SeventeenByteReports", "USB Kardivo III", 17, false},
                      IdentityCase{"NoFeatureReport", "USB Kardivo III", 0, false},
                      IdentityCase{"OtherName", "USB Keyboard", 5, false},
                      IdentityCase{"OtherCase", "USB KARDIVO III", 5, false},
                      IdentityCase{"KardivoI", "USB Kardivo I", 5, false},
                      IdentityCase{"NoProductName", "", 5, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ProgrammingTest, ADeviceWithoutAProductNameIsListedUnderItsIds) {
  // The ids are printed in hexadecimal and padded to four digits, so 0x1 becomes 0001.
  source->Attach(FakeHidSource::Device(QString(), 5, 0x4D8, 0x1));
  Scan();
  EXPECT_EQ(Texts(list), QStringList{QStringLiteral("Device VID=04D8 PID=0001")});
}

struct CountCase {
  int others;
  bool reader_last;
};

// The counts lie around 256, where an index kept in one byte would wrap: with 256 devices in
// front, the reader's index 256 would turn into 0. The last case has no reader and shows that the
// search also ends on a long list.
class LongListTest : public ProgrammingTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(LongListTest, TheReaderIsFoundBehind256DevicesOrMore) {
  const CountCase& c = GetParam();
  for (int i = 0; i < c.others; ++i)
    source->Attach(FakeHidSource::Device(QStringLiteral("Keyboard %1").arg(i)));
  if (c.reader_last) source->Attach(FakeHidSource::Device(QStringLiteral("USB Kardivo III")));
  Scan();

  EXPECT_EQ(programming.FindReader(), c.reader_last);
  EXPECT_EQ(list.ItemIndex(), c.reader_last ? c.others : -1);
}

INSTANTIATE_TEST_SUITE_P(Counts, LongListTest,
                         ::testing::Values(CountCase{255, true}, CountCase{256, true},
                                           CountCase{300, true}, CountCase{256, false}));

// A probe touches the device, so it is kept for one whose listed name and report length already
// fit. The search stops at the first match, which is why the spare reader at the end is not
// probed.
TEST_F(ProgrammingTest, OnlyTheReaderIsProbedForAccessEachTimeItIsSelected) {
  // Before the reader: no feature report, another name, a reader's name with the wrong length.
  source->Attach(FakeHidSource::Device(QStringLiteral("Keyboard"), 0));
  source->Attach(FakeHidSource::Device(QStringLiteral("Mouse")));
  source->Attach(FakeHidSource::Device(QStringLiteral("Kardivo II Pad"), 9));
  source->Attach(FakeHidSource::Device(QStringLiteral("USB Kardivo III")));
  source->Attach(FakeHidSource::Device(QStringLiteral("Kardivo III spare")));
  Scan();

  ASSERT_TRUE(programming.FindReader());
  EXPECT_EQ(source->probes.log, QStringList{QStringLiteral("probe fake:USB Kardivo III")});

  // Selecting no item clears the current device, so the next search selects the reader anew and
  // has to probe it again; an earlier result is not reused, as the access may have changed.
  list.SetItemIndex(-1);
  programming.SelectListedDevice();
  EXPECT_EQ(programming.CurrentDevice(), nullptr);
  ASSERT_TRUE(programming.FindReader());
  EXPECT_EQ(source->probes.log, (QStringList{QStringLiteral("probe fake:USB Kardivo III"),
                                             QStringLiteral("probe fake:USB Kardivo III")}));
}

// The listing said the reader opens; by the time it is selected its access has gone (a session
// that lost the seat, say). The user is told why, not that the reader is missing.
TEST_F(ProgrammingTest, AnAccessLostSinceTheListingIsFoundByTheProbeAndReported) {
  const QString refusal = QStringLiteral("Access to /dev/hidraw3 was refused.");
  source->Attach(FakeHidSource::Device(QStringLiteral("USB Kardivo III")));
  // The refusal is planted in the probe alone, so the listing still shows the device as one that
  // can be opened.
  source->probes.refusals.insert(QStringLiteral("fake:USB Kardivo III"), refusal);
  Scan();

  const ProgrammingOutcome outcome = ProgramButton(-1);

  EXPECT_EQ(outcome.status, ProgrammingStatus::ReaderNotFound);
  // The outcome holds the bare reason; the hint to press OK belongs to the message box.
  EXPECT_EQ(outcome.message, refusal);
  EXPECT_EQ(ui.Texts(), QStringList{refusal + QStringLiteral("\r\rPress OK to try again.")});
  EXPECT_FALSE(log.contains(QStringLiteral("form to setup")));
}

// Here the listing itself knows that the device can't be opened. The search must show that reason
// instead of asking the user to connect a reader that is already connected, and it must look again
// after OK.
TEST_F(ProgrammingTest, AReaderThisUserMayNotOpenIsReportedAsRefusedNotAsMissing) {
  const QString refusal = QStringLiteral(
      "Access to /dev/hidraw3 was refused: this user may not use the device. Install the rule.");
  HidDeviceInfo refused = FakeHidSource::Device(QStringLiteral("USB Kardivo III"));
  refused.can_open = false;
  refused.open_error = refusal;
  source->Attach(refused);
  Scan();
  ui.answers = {true};
  // The user mends the access while the first message is up.
  OnMessage([&](int n) {
    if (n != 1) return;
    // The change is made in the source's own entry and takes effect with the rescan, so the second
    // search works on a fresh listing.
    source->devices.front().can_open = true;
    source->devices.front().open_error.clear();
    source->devices.front().path = QStringLiteral("fake:after the rule");
    Scan();
  });

  EXPECT_TRUE(programming.ConfirmReaderPresent());
  EXPECT_EQ(ui.Texts(), QStringList{refusal + QStringLiteral("\r\rPress OK to try again.")});
}

TEST_F(ProgrammingTest, WithTheAccessStillRefusedTheCancelledSearchKeepsTheReason) {
  HidDeviceInfo refused = FakeHidSource::Device(QStringLiteral("USB Kardivo III"));
  refused.can_open = false;
  refused.open_error = QStringLiteral("Access refused.");
  source->Attach(refused);
  Scan();

  // No answer is queued, and the search ends after its first message. The caller still gets the
  // reason, which is more useful than a plain report that no reader was found.
  const ProgrammingOutcome outcome = ProgramButton(-1);

  EXPECT_EQ(outcome.status, ProgrammingStatus::ReaderNotFound);
  EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("Access refused.\r\rPress OK to try again.")});
  EXPECT_EQ(outcome.message, QStringLiteral("Access refused."));
}

// A rebuild destroys the listed devices and makes new ones, so a device selected before it would
// be a dangling pointer. The selection is dropped even though the same reader is listed again, and
// a new search is needed.
TEST_F(ProgrammingTest, TheRebuildKeepsTheControllersOrderAndFreesTheCurrentDevice) {
  source->Attach(FakeHidSource::Device(QStringLiteral("Keyboard")));
  AddReader();
  Scan();
  ASSERT_TRUE(programming.FindReader());
  // Emulated readers are listed first.
  EXPECT_EQ(Texts(list), (QStringList{EmulatedReader::ProductName(), QStringLiteral("Keyboard")}));
  ASSERT_EQ(programming.CurrentDevice(), list.Device(0));

  source->Attach(FakeHidSource::Device(QStringLiteral("Mouse")));
  Scan();

  EXPECT_EQ(programming.CurrentDevice(), nullptr);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(Texts(list), (QStringList{EmulatedReader::ProductName(), QStringLiteral("Keyboard"),
                                      QStringLiteral("Mouse")}));
}

// Unlike a write run, which ends at its first failure, reading goes on to the last address. The
// failure is still reported, once, and its status is kept although the later bytes succeed.
TEST_F(ProgrammingTest, TheReadCommandReadsAll105BytesAndGoesOnPastAFailedOne) {
  TestReader& reader = AddReader(Faults("noreply@7"));
  T_reader_image memory;
  for (int i = 0; i < kReaderMemorySize; ++i) memory[i] = static_cast<uint8_t>(i * 7 + 3);
  reader.SetMemory(memory);
  Scan();

  EXPECT_EQ(programming.ReadReaderMemory().status, ProgrammingStatus::TransactionFailed);

  EXPECT_EQ(FrameAddresses(reader), AddressesUpTo(104));
  EXPECT_EQ(programming.FailedStatus(), 3);
  EXPECT_EQ(ui.Texts(), QStringList{NoReplyAt(7)});
  T_reader_image expected = memory;
  // The unanswered byte is left as 0. The memory has 7 * 7 + 3 = 52 there and no 0 anywhere, so a
  // 0 can only come from the failed read.
  expected[7] = 0;
  EXPECT_EQ(programming.ReadBackBuffer(), expected);
  EXPECT_EQ(log.count(QStringLiteral("wait 10")), 105);
  // The missing reply is asked for again ten times at 250 ms, so one silent address costs 2.5
  // seconds with real waits.
  EXPECT_EQ(log.count(QStringLiteral("wait 250")), 10);  // the unanswered read at address 7
  EXPECT_FALSE(ui.status_visible);
  EXPECT_FALSE(programming.ProgrammingBusy());
}

T_reader_image CraftedMemory() {
  T_reader_image memory;
  for (int i = 0; i < kReaderMemorySize; ++i) memory[i] = static_cast<uint8_t>(i * 7 + 3);
  return memory;
}

int WritesIn(const TestReader& reader) {
  int writes = 0;
  // The closing command uses the write command as well, so a complete run counts 106 and not 105.
  for (const auto& frame : reader.ReceivedFrames()) writes += frame[1] == kWriteCommand ? 1 : 0;
  return writes;
}

TEST_F(ProgrammingTest, AGivenImageIsWrittenByteForByte) {
  TestReader& reader = AddReader();
  Scan();
  // Byte 0 is 3 and byte 1 is 10, where a setup would give 0x00 and 0x5A. The image therefore has
  // to go out as given, without being rebuilt from the setup record.
  const T_reader_image image = CraftedMemory();

  EXPECT_EQ(programming.ProgramImage(image).status, ProgrammingStatus::Done);

  EXPECT_EQ(reader.Memory(), image);
  std::vector<int> expected_addresses = AddressesUpTo(104);
  expected_addresses.push_back(0xFF);
  EXPECT_EQ(FrameAddresses(reader), expected_addresses);
  EXPECT_EQ(programming.ReaderImage(), image);
  EXPECT_EQ(ui.Texts(), QStringList{kCompleted});
  EXPECT_EQ(copies_to_record, 1);
}

// With a folder set, the run first reads the whole memory and saves it, and only then sends the
// first write. The order of the addresses proves this: 0 to 104 for the reads, 0 to 104 again for
// the writes, then 0xFF, 211 transactions in all. The kept file must hold the old memory, not the
// default image written afterwards.
TEST_F(ProgrammingTest, WithABackupFolderThePreviousMemoryIsKeptBeforeTheFirstWrite) {
  TestReader& reader = AddReader();
  reader.SetMemory(CraftedMemory());
  Scan();
  const QString folder = Path(QStringLiteral("backups"));
  programming.SetBackupFolder(folder);

  EXPECT_EQ(programming.StartProgramming().status, ProgrammingStatus::Done);

  EXPECT_EQ(reader.Memory(), DefaultImage());
  const ReaderMemoryBackup& backup = programming.LastBackup();
  ASSERT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(backup.path).fileName()});
  EXPECT_TRUE(backup.path.startsWith(folder + QStringLiteral("/emulated_1-")));
  EXPECT_EQ(ReadAll(backup.path),
            QByteArray(reinterpret_cast<const char*>(CraftedMemory().data()), kReaderMemorySize));
  EXPECT_EQ(backup.sha256, ReaderMemorySha256(CraftedMemory()));
  // 105 reads, then the 105 writes and the closing command.
  std::vector<int> expected_addresses = AddressesUpTo(104);
  const std::vector<int> writes = AddressesUpTo(104);
  expected_addresses.insert(expected_addresses.end(), writes.begin(), writes.end());
  expected_addresses.push_back(0xFF);
  EXPECT_EQ(FrameAddresses(reader), expected_addresses);
  EXPECT_EQ(WritesIn(reader), 106);
  EXPECT_EQ(ui.Texts(), QStringList{kCompleted});
}

// A backup with a gap would be worthless, so a single unanswered read ends the run before the
// reader is changed. No file may appear either, and no backup may be recorded that a caller could
// take for a complete one.
TEST_F(ProgrammingTest, WhenTheBackupReadFailsNothingIsWritten) {
  TestReader& reader = AddReader(Faults("noreply@7"));
  reader.SetMemory(CraftedMemory());
  Scan();
  const QString folder = Path(QStringLiteral("backups"));
  programming.SetBackupFolder(folder);

  const ProgrammingOutcome outcome = programming.ProgramImage(DefaultImage());

  EXPECT_EQ(outcome.status, ProgrammingStatus::TransactionFailed);
  EXPECT_EQ(ui.Texts(), QStringList{NoReplyAt(7)});
  EXPECT_EQ(reader.Memory(), CraftedMemory());
  EXPECT_EQ(WritesIn(reader), 0);
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(programming.LastBackup().path.isEmpty());
  EXPECT_FALSE(programming.ProgrammingBusy());
}

TEST_F(ProgrammingTest, WhenTheBackupCannotBeWrittenNothingIsWritten) {
  TestReader& reader = AddReader();
  reader.SetMemory(CraftedMemory());
  Scan();
  // A file takes the place of the parent folder. The reading succeeds here and only the saving
  // fails, which must stop the writes just the same.
  WriteAll(Path(QStringLiteral("taken")), "a file where the folder should be");
  programming.SetBackupFolder(Path(QStringLiteral("taken/backups")));

  const ProgrammingOutcome outcome = programming.StartProgramming();

  EXPECT_EQ(outcome.status, ProgrammingStatus::BackupNotWritten);
  EXPECT_TRUE(outcome.message.startsWith(
      QStringLiteral("The reader's setup could not be kept, so nothing was written to it.")));
  EXPECT_EQ(ui.Texts(), QStringList{outcome.message});
  EXPECT_FALSE(ui.status_visible);
  EXPECT_EQ(reader.Memory(), CraftedMemory());
  EXPECT_EQ(WritesIn(reader), 0);
}

// A device that refuses every exchange and says why, as hidapi's hid_error does.
class RefusingDevice : public FakeHidDevice {
 public:
  RefusingDevice() : FakeHidDevice(FakeHidSource::Device(QStringLiteral("USB Kardivo III"))) {}
  bool SetFeature(const uint8_t*, int) override { return false; }
  bool GetFeature(uint8_t*, int) override { return false; }
  QString LastError() const override { return QStringLiteral("ioctl (SFEATURE): Broken pipe"); }
};

// The wrapper has to pass on the failure and the reason unchanged as well as log them, since the
// code above it sees only the wrapper. The line for the read shows the bytes of the write because
// the refused call put nothing new into the buffer.
TEST(TracingDeviceTest, AFailedExchangeIsTracedWithTheSystemsReason) {
  QStringList lines;
  TracingDevice device(std::make_unique<RefusingDevice>(),
                       [&lines](const QString& line) { lines << line; });
  uint8_t frame[5] = {0x00, 0x57, 0x00, 0x00, 0x57};
  EXPECT_FALSE(device.SetFeature(frame, 5));
  EXPECT_FALSE(device.GetFeature(frame, 5));
  EXPECT_EQ(device.LastError(), QStringLiteral("ioctl (SFEATURE): Broken pipe"));
  EXPECT_EQ(lines, (QStringList{"set 00 57 00 00 57 failed: ioctl (SFEATURE): Broken pipe",
                                "get 00 57 00 00 57 failed: ioctl (SFEATURE): Broken pipe"}));
}

}  // namespace
