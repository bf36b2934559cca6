/*
 * Follows emulated readers from the command line to the device list: the switches are cut out of
 * the arguments, their values become readers with faults, and the readers are handed to a
 * controller as device sources. Each stage is tested by calling its function directly, with texts
 * such as "sendfail@0" standing for what the stage before gives. Faults are proved by behaviour,
 * through a SetFeature call that a faultless reader would accept.
 */
#include "startup/emulate_option.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "backends/emulated/emulated_reader.h"
#include "device/hid_device_controller.h"
#include "startup/device_sources.h"
#include "tests/support/qt_printers.h"

namespace {

// One call: args goes in, kept is what must remain in the list, and values holds one entry per
// switch taken, in their order.
struct TakeCase {
  QStringList args;
  QStringList kept;
  QStringList values;
};

// A bare switch yields an empty value, so it still counts as one reader. A longer word such as
// --emulate-readers is no match, and what follows "--" is left alone.
TEST(EmulateOptionTest, EachSwitchIsTakenOutWithItsValue) {
  const TakeCase cases[] = {
      {{"list", "--json"}, {"list", "--json"}, {}},
      {{"list", "--emulate-reader", "--json"}, {"list", "--json"}, {""}},
      {{"program", "--emulate-reader=crc@3,unplug@50", "a.stp"},
       {"program", "a.stp"},
       {"crc@3,unplug@50"}},
      {{"list", "--emulate-reader", "--emulate-reader=slow@0"}, {"list"}, {"", "slow@0"}},
      {{"list", "--emulate-readers"}, {"list", "--emulate-readers"}, {}},
      {{"program", "--", "--emulate-reader"}, {"program", "--", "--emulate-reader"}, {}},
  };
  for (const TakeCase& c : cases) {
    // The function edits the list it is given, so it gets a copy and the failure message can still
    // show the original.
    QStringList args = c.args;
    EXPECT_EQ(TakeEmulateReaderOptions(args), c.values) << c.args.join(u' ').toStdString();
    EXPECT_EQ(args, c.kept) << c.args.join(u' ').toStdString();
  }
}

TEST(EmulateOptionTest, FaultsGoToTheReaderAndBadOnesAreRefusedWithTheReason) {
  QString error;
  const std::unique_ptr<EmulatedReader> reader = CreateEmulatedReader("sendfail@0", &error);
  ASSERT_NE(reader, nullptr) << error.toStdString();
  // The last byte is the XOR of the three before it, 0x52 ^ 0x00 ^ 0x00 = 0x52. The frame is well
  // formed, so the refusal below comes from the fault at transaction 0.
  const uint8_t frame[5] = {0x00, 0x52, 0x00, 0x00, 0x52};
  EXPECT_FALSE(reader->CreateDevice()->SetFeature(frame, 5));

  EXPECT_EQ(CreateEmulatedReader("crc", &error), nullptr);
  EXPECT_TRUE(error.startsWith("--emulate-reader: ")) << error.toStdString();
  EXPECT_TRUE(error.contains("crc")) << error.toStdString();

  error.clear();
  const auto readers = CreateEmulatedReaders({"", "noreply@2"}, &error);
  ASSERT_TRUE(readers.has_value()) << error.toStdString();
  EXPECT_EQ(readers->size(), 2u);
  // One bad text refuses the whole list, although the empty text before it is valid by itself.
  EXPECT_FALSE(CreateEmulatedReaders({"", "bogus@1"}, &error).has_value());
  EXPECT_TRUE(error.contains("bogus")) << error.toStdString();
}

TEST(DeviceSourcesTest, TheEmulatedReadersAreListedInTheirOrderAndNothingElseWhenIgnored) {
  QString error;
  const auto readers = CreateEmulatedReaders({"", "sendfail@0"}, &error);
  ASSERT_TRUE(readers.has_value()) << error.toStdString();
  HidDeviceController controller;
  AddDeviceSources(controller, *readers, SystemDevices::Ignored);
  // wait() sees just the signals sent while it runs, so the first scan has to report through the
  // event loop and not from inside AddDeviceSources.
  QSignalSpy first_scan(&controller, &HidDeviceController::DeviceChange);
  ASSERT_TRUE(first_scan.wait(5000));

  const std::vector<HidDeviceInfo> devices = controller.Devices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].path, QStringLiteral("emulated:1"));
  EXPECT_EQ(devices[1].path, QStringLiteral("emulated:2"));
  // The second is the one with the fault.
  std::unique_ptr<HidDevice> device;
  ASSERT_TRUE(controller.CheckOut(device));
  // The second device replaces the first in the same pointer. That it has the fault shows that
  // devices are checked out in the order they are listed.
  ASSERT_TRUE(controller.CheckOut(device));
  const uint8_t frame[5] = {0x00, 0x52, 0x00, 0x00, 0x52};
  EXPECT_FALSE(device->SetFeature(frame, 5));
}

}  // namespace
