/*
 * Checks how the controller lists devices, lends them out and reports changes, with a fake HID
 * source and emulated readers in place of hardware. A test usually attaches devices, runs the
 * event loop until DeviceChange, then compares the recorded events as one ordered list. Taking the
 * log also empties it, so each comparison covers just what happened since the last one. Device
 * objects are then checked out and sent one shared write frame to see whether they still reach
 * their device. The last two tests cover the plain functions that name a device and recognise a
 * reader.
 */
#include "device/hid_device_controller.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>
#include <array>
#include <functional>

#include "backends/emulated/emulated_reader.h"
#include "backends/emulated/emulated_reader_source.h"
#include "device/device_identity.h"
#include "tests/support/controller_event_log.h"
#include "tests/support/fake_hid_source.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_reader.h"

namespace {

using Report = std::array<uint8_t, 5>;
// The last byte is the XOR of the three before it: 0x57 ^ 0x00 ^ 0x41 = 0x16. The leading 0x00 is
// not part of that sum.
constexpr Report kWriteFrame = {0x00, 0x57, 0x00, 0x41, 0x57 ^ 0x00 ^ 0x41};

struct Fixture : ::testing::Test {
  Fixture() {
    auto owned = std::make_unique<FakeHidSource>();
    // The raw pointer is taken before the move, because the controller owns the source from then
    // on. It stays usable for as long as the controller lives.
    source = owned.get();
    controller.AddSource(std::move(owned));
  }
  // Runs the event loop until the controller's next device-change event.
  bool WaitForDeviceChange() {
    // The spy counts only signals raised after this line. A change raised before the call is
    // missed, and the wait then fails after five seconds unless another one follows.
    QSignalSpy spy(&controller, &HidDeviceController::DeviceChange);
    return spy.wait(5000);
  }
  std::vector<std::unique_ptr<HidDevice>> CheckOutAll() {
    std::vector<std::unique_ptr<HidDevice>> devices;
    // Moving the pointer into the vector leaves it null, so every round starts with an empty one.
    // The loop ends at the first refusal, and the devices stay lent for as long as the returned
    // vector holds them.
    std::unique_ptr<HidDevice> device;
    while (controller.CheckOut(device)) devices.push_back(std::move(device));
    return devices;
  }
  static QStringList Names(const std::vector<std::unique_ptr<HidDevice>>& devices) {
    QStringList names;
    for (const auto& device : devices) names << DeviceName(*device);
    return names;
  }

  HidDeviceController controller;
  // Must be declared after the controller it is bound to: members are built in this order and
  // destroyed in reverse. It also exists before the constructor body adds the source.
  EventLog log{controller};
  FakeHidSource* source = nullptr;
};

using HidDeviceControllerTest = Fixture;

TEST_F(HidDeviceControllerTest, FirstScanRunsInTheEventLoopAndAlwaysRaisesDeviceChange) {
  // Nothing is attached: the first scan still raises DeviceChange, and only from the loop.
  EXPECT_TRUE(controller.Devices().empty());
  EXPECT_TRUE(log.events.isEmpty());
  ASSERT_TRUE(WaitForDeviceChange());
  EXPECT_EQ(log.Take(), QStringList{QStringLiteral("change")});

  controller.Rescan();  // nothing changed: nothing raised
  EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(HidDeviceControllerTest, EmulatedReadersComeFirstInTheOrderAdded) {
  // Attached before the readers are listed, yet expected after them, so the order cannot come from
  // the time of arrival.
  source->Attach(FakeHidSource::Device(QStringLiteral("Keyboard"), 0));
  TestReader first;
  TestReader second;
  ListEmulatedReader(controller, first);
  ListEmulatedReader(controller, second);
  ASSERT_TRUE(WaitForDeviceChange());

  const QString reader = EmulatedReader::ProductName();
  EXPECT_EQ(log.Take(), (QStringList{u'+' + reader, u'+' + reader, QStringLiteral("+Keyboard"),
                                     QStringLiteral("change")}));
  const std::vector<HidDeviceInfo> devices = controller.Devices();
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].vendor_id, EmulatedReader::kVendorId);
  EXPECT_EQ(devices[0].product_id, EmulatedReader::kProductId);
  EXPECT_EQ(devices[0].feature_report_length, 5);
  // Both readers share one name and one pair of ids, so the path is what tells them apart.
  EXPECT_NE(devices[0].path, devices[1].path);

  // Each device object talks to its own reader.
  const auto lent = CheckOutAll();
  ASSERT_EQ(lent.size(), 3u);
  // Index 1 is the second reader listed, so its count alone goes up.
  ASSERT_TRUE(lent[1]->SetFeature(kWriteFrame.data(), 5));
  EXPECT_EQ(first.TransactionCount(), 0);
  EXPECT_EQ(second.TransactionCount(), 1);
}

TEST_F(HidDeviceControllerTest, CheckOutHandsEachDeviceOutOnceUntilItIsGivenBack) {
  for (const char* name : {"A", "B", "C"}) source->Attach(FakeHidSource::Device(name));
  ASSERT_TRUE(WaitForDeviceChange());

  auto lent = CheckOutAll();
  EXPECT_EQ(Names(lent), (QStringList{"A", "B", "C"}));
  std::unique_ptr<HidDevice> more;
  EXPECT_FALSE(controller.CheckOut(more));
  EXPECT_EQ(more, nullptr);

  // Destroying the object is what gives the device back; there is no separate call for it.
  lent[1].reset();  // B given back
  ASSERT_TRUE(controller.CheckOut(more));
  EXPECT_EQ(DeviceName(*more), QStringLiteral("B"));
  EXPECT_FALSE(controller.CheckOut(more));

  // The rebuild of the device list: give everything back, check everything out again.
  lent.clear();
  // B is held here and not in the vector, so without this reset the next check-out would yield
  // just A and C.
  more.reset();
  EXPECT_EQ(Names(CheckOutAll()), (QStringList{"A", "B", "C"}));
}

TEST_F(HidDeviceControllerTest, WithinAScanRemovalsComeBeforeArrivalsThenOneDeviceChange) {
  for (const char* name : {"A", "B", "C"}) source->Attach(FakeHidSource::Device(name));
  ASSERT_TRUE(WaitForDeviceChange());
  log.Take();

  // Devices are detached by path, which for the fake source is "fake:" followed by the name.
  source->Detach(QStringLiteral("fake:A"));
  source->Detach(QStringLiteral("fake:C"));
  source->Attach(FakeHidSource::Device(QStringLiteral("D")));
  // Unlike the first scan, Rescan raises its events before it returns, so the log can be read
  // without running the loop.
  controller.Rescan();
  EXPECT_EQ(log.Take(), (QStringList{"-A", "-C", "+D", "change"}));
  const std::vector<HidDeviceInfo> devices = controller.Devices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].product_name, QStringLiteral("B"));
  EXPECT_EQ(devices[1].product_name, QStringLiteral("D"));
}

TEST_F(HidDeviceControllerTest, ADeviceObjectKeptAfterItsDeviceWentFailsEveryCall) {
  source->Attach(FakeHidSource::Device(QStringLiteral("A")));
  ASSERT_TRUE(WaitForDeviceChange());
  auto lent = CheckOutAll();
  ASSERT_EQ(lent.size(), 1u);
  Report buffer{};
  EXPECT_TRUE(lent[0]->SetFeature(kWriteFrame.data(), 5));

  source->Detach(QStringLiteral("fake:A"));
  controller.Rescan();
  EXPECT_FALSE(lent[0]->IsPluggedIn());
  EXPECT_FALSE(lent[0]->SetFeature(kWriteFrame.data(), 5));
  EXPECT_FALSE(lent[0]->GetFeature(buffer.data(), 5));
  lent[0]->ProbeAccess();
  EXPECT_TRUE(source->probes.log.isEmpty()) << "a device that has gone is not touched";
  // The name can still be read after the device has gone, although every transfer fails.
  EXPECT_EQ(DeviceName(*lent[0]), QStringLiteral("A"));

  // Plugged in again: a new device, which can be checked out beside the stale object.
  source->Attach(FakeHidSource::Device(QStringLiteral("A")));
  controller.Rescan();
  std::unique_ptr<HidDevice> again;
  ASSERT_TRUE(controller.CheckOut(again));
  EXPECT_TRUE(again->SetFeature(kWriteFrame.data(), 5));
  // The old object stays dead even though a device with the same path is back and working through
  // the new one.
  EXPECT_FALSE(lent[0]->SetFeature(kWriteFrame.data(), 5));
}

TEST_F(HidDeviceControllerTest, UnpluggingAnEmulatedReaderMidExchangeRemovesItThroughTheLoop) {
  // Transactions are counted from 0, so the first SetFeature below succeeds and the second sets
  // off the fault.
  TestReader reader({{EmulatedFault::Kind::Unplug, 1}});
  ListEmulatedReader(controller, reader);
  ASSERT_TRUE(WaitForDeviceChange());
  log.Take();
  auto lent = CheckOutAll();
  ASSERT_EQ(lent.size(), 1u);

  ASSERT_TRUE(lent[0]->SetFeature(kWriteFrame.data(), 5));
  lent[0]->SetFeature(kWriteFrame.data(), 5);  // transaction 1 pulls the plug
  EXPECT_TRUE(log.events.isEmpty()) << "the notice goes through the event loop";
  ASSERT_TRUE(WaitForDeviceChange());
  EXPECT_EQ(log.Take(), (QStringList{u'-' + EmulatedReader::ProductName(), "change"}));
  EXPECT_TRUE(controller.Devices().empty());
  EXPECT_FALSE(lent[0]->IsPluggedIn());
  EXPECT_FALSE(lent[0]->SetFeature(kWriteFrame.data(), 5));
  std::unique_ptr<HidDevice> none;
  EXPECT_FALSE(controller.CheckOut(none));
}

TEST_F(HidDeviceControllerTest, ADestroyedEmulatedReaderLeavesTheList) {
  auto reader = std::make_unique<TestReader>();
  ListEmulatedReader(controller, *reader);
  ASSERT_TRUE(WaitForDeviceChange());
  auto lent = CheckOutAll();
  log.Take();

  // The lent object outlives its reader here, so its later SetFeature has to fail without reaching
  // the destroyed reader.
  reader.reset();
  ASSERT_TRUE(WaitForDeviceChange());
  EXPECT_EQ(log.Take(), (QStringList{u'-' + EmulatedReader::ProductName(), "change"}));
  EXPECT_FALSE(lent[0]->SetFeature(kWriteFrame.data(), 5));
}

// A source that reports its own changes, as the hidraw backend does on udev's notices.
class NoticingSource : public FakeHidSource {
 public:
  void WatchChanges(std::function<void()> changed) override { changed_ = std::move(changed); }
  // Needs a callback from WatchChanges first: calling an empty std::function throws.
  void Changed() const { changed_(); }

 private:
  std::function<void()> changed_;
};

TEST_F(HidDeviceControllerTest, ASourcesChangeNoticeBringsARescanThroughTheEventLoop) {
  auto owned = std::make_unique<NoticingSource>();
  // Taken before ownership moves to the controller, which keeps the source alive for the calls
  // below.
  NoticingSource& noticing = *owned;
  controller.AddSource(std::move(owned));
  ASSERT_TRUE(WaitForDeviceChange());
  log.Take();

  noticing.Attach(FakeHidSource::Device(QStringLiteral("Plugged")));
  noticing.Changed();
  EXPECT_TRUE(log.events.isEmpty()) << "the notice may come from inside a device call";
  ASSERT_TRUE(WaitForDeviceChange());
  EXPECT_EQ(log.Take(), (QStringList{"+Plugged", "change"}));
}

// Does without the fixture, because the controller has to be destroyed in the middle of the test.
TEST(HidDeviceControllerLifetimeTest, AReaderThatOutlivesTheControllerGoesQuietly) {
  TestReader reader({{EmulatedFault::Kind::Unplug, 0}});
  // Made by the reader itself and not checked out, so it does not depend on the controller.
  const std::unique_ptr<HidDevice> device = reader.CreateDevice();
  auto controller = std::make_unique<HidDeviceController>();
  ListEmulatedReader(*controller, reader);
  controller.reset();

  EXPECT_TRUE(device->SetFeature(kWriteFrame.data(), 5));  // the unplug notice goes out
  // Gives any queued notice the chance to run now that the controller is gone.
  QCoreApplication::processEvents();
  EXPECT_FALSE(reader.IsPluggedIn());
}

TEST_F(HidDeviceControllerTest, ARescanAskedForDuringTheEventsRunsRightAfterThem) {
  source->Attach(FakeHidSource::Device(QStringLiteral("A")));
  // A handler that changes the devices and asks for a scan while the first one raises events.
  bool changed_once = false;
  // Slots run in the order they were connected, and the fixture's log was connected earlier, so
  // "change" is already recorded when this handler looks.
  QObject::connect(&controller, &HidDeviceController::DeviceChange, [&] {
    // Returns false the first time and true afterwards, so the change raised by the second scan
    // does not attach B again.
    if (std::exchange(changed_once, true)) return;
    source->Attach(FakeHidSource::Device(QStringLiteral("B")));
    controller.Rescan();
    EXPECT_EQ(log.events, (QStringList{"+A", "change"})) << "no scan inside another";
  });
  // The second scan runs before control returns to the loop, so one wait covers both rounds of
  // events.
  ASSERT_TRUE(WaitForDeviceChange());
  EXPECT_EQ(log.Take(), (QStringList{"+A", "change", "+B", "change"}));
}

TEST_F(HidDeviceControllerTest, ThreeHundredDevicesAreAllListedAndHandedOut) {
  constexpr int kCount = 300;
  QStringList names;
  for (int i = 0; i < kCount; ++i) {
    names << QStringLiteral("Device %1").arg(i);
    source->Attach(FakeHidSource::Device(names.back()));
  }
  TestReader reader;
  ListEmulatedReader(controller, reader);
  ASSERT_TRUE(WaitForDeviceChange());
  // 300 devices and one reader give 301 arrivals, plus one closing change: 302 events.
  EXPECT_EQ(log.Take().size(), kCount + 2);
  ASSERT_EQ(controller.Devices().size(), size_t{kCount + 1});

  const auto lent = CheckOutAll();
  ASSERT_EQ(lent.size(), size_t{kCount + 1});
  EXPECT_EQ(DeviceName(*lent[0]), EmulatedReader::ProductName());
  // Index 0 is the reader, so it is skipped before comparing. Device 299 therefore sits at index
  // 300.
  EXPECT_EQ(Names(lent).mid(1), names);
  EXPECT_EQ(DeviceName(*lent[kCount]), QStringLiteral("Device 299"));
}

struct NameCase {
  const char* product;
  uint16_t vendor_id;
  uint16_t product_id;
  const char* name;
};

// With an empty product name the ids are printed as four upper-case hex digits padded with zeros,
// so 0x0001 becomes 0001.
TEST(DeviceNameTest, ProductNameOrUpperCaseIds) {
  const NameCase cases[] = {
      {"USB Kardivo III", 0x04D8, 0x0001, "USB Kardivo III"},
      {"", 0x04D8, 0x0001, "Device VID=04D8 PID=0001"},
      {"", 0xABCD, 0xEF01, "Device VID=ABCD PID=EF01"},
      {"", 0x0000, 0xFFFF, "Device VID=0000 PID=FFFF"},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(DeviceName(QString::fromUtf8(c.product), c.vendor_id, c.product_id),
              QString::fromUtf8(c.name));
}

struct ReaderCase {
  const char* name;
  int feature_report_length;
  bool reader;
};

TEST(DeviceNameTest, TheReaderHasFiveByteFeatureReportsAndKardivoIIInItsName) {
  const ReaderCase cases[] = {
      {"USB Kardivo III", 5, true},
      {"Orvel Kardivo II", 5, true},
      {"USB Kardivo III", 9, false},
      {"USB Kardivo III", 0, false},
      {"USB Kardivo I", 5, false},
      {"USB kardivo III", 5, false},
      {"Device VID=04D8 PID=0001", 5, false},
  };
  for (const ReaderCase& c : cases)
    EXPECT_EQ(LooksLikeReader(QString::fromUtf8(c.name), c.feature_report_length), c.reader)
        << c.name << " " << c.feature_report_length;
}

}  // namespace
