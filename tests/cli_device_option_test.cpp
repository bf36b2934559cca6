// --device PATH: the commands that talk to the reader use exactly the device named, and turn down
// a path that is missing, not a HID device, or a HID device that is not the reader.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTemporaryFile>

#include "cli/device_choice.h"
#include "device/hid_device_controller.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/fake_hid_source.h"
#include "tests/support/state_fixture.h"

namespace {

const QString kEmulate = QStringLiteral("--emulate-reader");
const QString kFaulty = QStringLiteral("--emulate-reader=noreply@0");

using CliDeviceOptionTest = StateFixture;

// Two readers, the second one failing at once: which one a command used shows in its outcome.
TEST_F(CliDeviceOptionTest, EachReaderCommandUsesTheReaderNamed) {
  struct Case {
    const char* name;
    QStringList args;
    int exit_code;
  };
  const std::vector<Case> cases = {
      {"ProgramFirst", {"program", "--device", "emulated:1", kEmulate, kFaulty}, 0},
      {"ProgramSecond", {"program", "--device", "emulated:2", kEmulate, kFaulty}, 13},
      {"VerifySecond", {"verify", "--device", "emulated:2", kEmulate, kFaulty}, 13},
      {"ReadFirst", {"read", "--device", "emulated:1", kFaulty, kEmulate}, 13},
      {"ReadSecond", {"read", "--device", "emulated:2", kFaulty, kEmulate}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KardivoHere(c.args).exit_code, c.exit_code);
  }
}

TEST_F(CliDeviceOptionTest, ListShowsOnlyTheDeviceNamed) {
  const CliRun run = KardivoHere({"list", "--json", "--device", "emulated:2", kEmulate, kEmulate});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("\"path\":\"emulated:2\""), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("emulated:1"), std::string::npos) << run.out;
}

TEST_F(CliDeviceOptionTest, APathThatIsNoReaderIsTurnedDownWithStatus2) {
  QTemporaryFile plain_file;
  ASSERT_TRUE(plain_file.open());
  const QString file = plain_file.fileName();
  for (const QString command : {"list", "program", "read", "verify"}) {
    SCOPED_TRACE(command.toStdString());
    const CliRun missing = KardivoHere({command, "--device", "/dev/hidraw-none", kEmulate});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(missing.err, "kardivo " + command.toStdString() +
                               ": /dev/hidraw-none: no such device ('kardivo list' shows the "
                               "attached ones)\n");
    const CliRun not_hid = KardivoHere({command, "--device", file, kEmulate});
    EXPECT_EQ(not_hid.exit_code, 2);
    EXPECT_EQ(not_hid.err, "kardivo " + command.toStdString() + ": " + file.toStdString() +
                               " is not an attached HID device ('kardivo list' shows them)\n");
    EXPECT_EQ(not_hid.out, "");
  }
}

// A HID device that is attached but is not the reader: a keyboard, and a device named like the
// reader whose feature reports are not the reader's.
TEST_F(CliDeviceOptionTest, AnAttachedDeviceThatIsNotTheReaderIsTold) {
  struct Case {
    HidDeviceInfo device;
    QString problem;
  };
  const std::vector<Case> cases = {
      {FakeHidSource::Device(QStringLiteral("USB Keyboard"), 0),
       QStringLiteral("fake:USB Keyboard is not a USB Kardivo III (\"USB Keyboard\", feature "
                      "reports of 0 bytes; the reader's are 5 bytes)")},
      {FakeHidSource::Device(QStringLiteral("USB Kardivo III"), 9),
       QStringLiteral("fake:USB Kardivo III is not a USB Kardivo III (\"USB Kardivo III\", "
                      "feature reports of 9 bytes; the reader's are 5 bytes)")},
      {FakeHidSource::Device(QStringLiteral("USB Kardivo III")), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device.path.toStdString());
    auto source = std::make_unique<FakeHidSource>();
    source->Attach(FakeHidSource::Device(QStringLiteral("Other USB Kardivo III")));
    source->Attach(c.device);
    HidDeviceController controller;
    controller.AddSource(std::move(source));
    controller.ListOnly(c.device.path);
    QEventLoop loop;
    QObject::connect(&controller, &HidDeviceController::DeviceChange, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(controller.Devices().size(), 1U);
    EXPECT_EQ(DeviceChoiceProblem(controller, c.device.path), c.problem);
  }
}

}  // namespace
