// The hidapi backend, the device list and hotplug against fake hidraw devices: umockdev builds the
// sysfs and udev tree hidapi lists, serves the report descriptors, answers the feature ioctls with
// the emulated reader's logic and sends the hotplug notices. Runs under umockdev's preload library
// (see CMakeLists.txt); without it the test refuses to run, so it never touches real devices.
#include <gtest/gtest.h>
#include <sys/ioctl.h>  // before linux/hidraw.h, whose request numbers need its macros

#include <linux/hidraw.h>
#include <umockdev.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "backends/emulated/emulated_reader.h"
#include "backends/hidraw/hidraw_node.h"
#include "device/device_identity.h"
#include "device/hid_device_controller.h"
#include "startup/device_sources.h"
#include "tests/support/controller_event_log.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Report = std::array<uint8_t, 5>;

// The reader's descriptor: vendor page, 8-byte input report, 4-byte feature report, no report IDs.
const Bytes kReaderDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00,
                                 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x08, 0x09, 0x02,
                                 0x81, 0x02, 0x95, 0x04, 0x09, 0x03, 0xB1, 0x02, 0xC0};
// A boot keyboard: input and output reports, no feature report.
const Bytes kKeyboardDescriptor = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19,
                                   0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01,
                                   0x95, 0x08, 0x81, 0x02, 0x95, 0x05, 0x05, 0x08, 0x19,
                                   0x01, 0x29, 0x05, 0x91, 0x02, 0xC0};
// Report ID 3 with an 8-byte feature report.
const Bytes kNumberedDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03,
                                   0x75, 0x08, 0x95, 0x08, 0x09, 0x03, 0xB1, 0x02, 0xC0};

UMockdevTestbed* testbed = nullptr;

// One testbed for the whole program, made before anything asks whether it runs under umockdev.
class UmockdevEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    testbed = umockdev_testbed_new();
    ASSERT_TRUE(umockdev_in_mock_environment())
        << "run this test under umockdev-wrapper (or LD_PRELOAD=libumockdev-preload.so.0)";
  }
  void TearDown() override { g_clear_object(&testbed); }
};

[[maybe_unused]] const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new UmockdevEnvironment);

// How a fake device answers on its node.
enum class Node {
  Answers,      // feature ioctls go to the emulated reader (or fail without one)
  RefusesOpen,  // HIDIOCGRDESCSIZE fails, so hidapi will not open it
  Missing,      // udev names a node that does not exist
};

struct FakeDeviceLayout {
  uint16_t vendor_id;
  uint16_t product_id;
  const char* product;  // nullptr: the USB device has no product string
  Bytes descriptor;
  Node node = Node::Answers;
  TestReader* reader = nullptr;
};

// A USB HID device as the kernel shows it: USB device, interface, HID device, hidraw node. Each
// gets numbers of its own: umockdev leaves the nodes and class links of removed devices behind.
class FakeHidrawDevice {
 public:
  explicit FakeHidrawDevice(FakeDeviceLayout layout) : layout_(std::move(layout)) {
    static int devices_made = 0;
    const int number = devices_made++;
    const std::string usb =
        "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(number + 1);
    const std::string interface = usb + "/1-" + std::to_string(number + 1) + ":1.0";
    char hid_name[32];
    EXPECT_LT(std::snprintf(hid_name, sizeof hid_name, "0003:%04X:%04X.%04X", layout_.vendor_id,
                            layout_.product_id, number + 1),
              int{sizeof hid_name});
    hid_ = interface + "/" + hid_name;
    hidraw_ = hid_ + "/hidraw/hidraw" + std::to_string(number);
    node_ = "/dev/hidraw" + std::to_string(number);

    char ids[64];
    EXPECT_LT(std::snprintf(ids, sizeof ids, "A: idVendor=%04x\nA: idProduct=%04x\n",
                            layout_.vendor_id, layout_.product_id),
              int{sizeof ids});
    std::string tree;
    tree += "P: " + usb.substr(4) + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n" + ids;
    if (layout_.product != nullptr) tree += std::string("A: product=") + layout_.product + "\n";
    tree += "A: manufacturer=Test\nA: busnum=1\nA: devnum=" + std::to_string(number + 2) + "\n\n";
    tree += "P: " + interface.substr(4) +
            "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nA: bInterfaceNumber=00\n\n";
    char hid_id[64];
    EXPECT_LT(std::snprintf(hid_id, sizeof hid_id, "E: HID_ID=0003:%08X:%08X\n", layout_.vendor_id,
                            layout_.product_id),
              int{sizeof hid_id});
    tree += "P: " + hid_.substr(4) + "\nE: SUBSYSTEM=hid\n" + hid_id + "E: HID_NAME=Test " +
            (layout_.product != nullptr ? layout_.product : "device") + "\nE: HID_UNIQ=\n\n";
    tree += "P: " + hidraw_.substr(4) + "\nE: SUBSYSTEM=hidraw\nE: DEVNAME=" + node_ +
            "\nL: device=../../../" + hid_name + "\n";
    if (layout_.node != Node::Missing) tree += "N: " + node_.substr(5) + "\n";

    // The descriptor first: the tree's add notice makes listeners look at it at once.
    GError* error = nullptr;
    EXPECT_TRUE(umockdev_testbed_add_from_string(testbed, tree.c_str(), &error))
        << (error != nullptr ? error->message : "") << "\n"
        << tree;
    g_clear_error(&error);
    umockdev_testbed_set_attribute_binary(testbed, hid_.c_str(), "report_descriptor",
                                          layout_.descriptor.data(),
                                          static_cast<gint>(layout_.descriptor.size()));
    if (layout_.node != Node::Missing) {
      handler_ = UMOCKDEV_IOCTL_BASE(g_object_new(UMOCKDEV_TYPE_IOCTL_BASE, nullptr));
      g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&FakeHidrawDevice::HandleIoctl), this);
      EXPECT_TRUE(umockdev_testbed_attach_ioctl(testbed, node_.c_str(), handler_, &error))
          << (error != nullptr ? error->message : "");
      g_clear_error(&error);
    }
  }

  ~FakeHidrawDevice() {
    Unplug();
    if (handler_ != nullptr) g_object_unref(handler_);
  }

  FakeHidrawDevice(const FakeHidrawDevice&) = delete;
  FakeHidrawDevice& operator=(const FakeHidrawDevice&) = delete;

  // The removal notice first, then the tree from the bottom up, as the kernel does it.
  void Unplug() {
    if (unplugged_) return;
    unplugged_ = true;
    umockdev_testbed_uevent(testbed, hidraw_.c_str(), "remove");
    if (handler_ != nullptr) umockdev_testbed_detach_ioctl(testbed, node_.c_str(), nullptr);
    const std::string interface = hid_.substr(0, hid_.rfind('/'));
    for (const std::string& path :
         {hidraw_, hid_, interface, interface.substr(0, interface.rfind('/'))})
      umockdev_testbed_remove_device(testbed, path.c_str());
  }

  QString NodePath() const { return QString::fromStdString(node_); }

  // Requests the handler saw, by ioctl number, in order (guarded: umockdev's own thread).
  std::vector<unsigned> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  static gboolean HandleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    return static_cast<FakeHidrawDevice*>(self)->Handle(client) ? TRUE : FALSE;
  }

  bool Handle(UMockdevIoctlClient* client) {
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    if (_IOC_TYPE(request) != 'H') return false;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(_IOC_NR(request));
    }
    const int size = static_cast<int>(_IOC_SIZE(request));
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    UMockdevIoctlData* data =
        umockdev_ioctl_data_resolve(arg, 0, static_cast<gsize>(size), nullptr);
    if (data == nullptr) {
      umockdev_ioctl_client_complete(client, -1, EFAULT);
      return true;
    }
    long result = -1;
    int error_number = EIO;
    if (request == HIDIOCGRDESCSIZE) {
      if (layout_.node == Node::RefusesOpen) {
        error_number = EINVAL;
      } else {
        const int descriptor_size = static_cast<int>(layout_.descriptor.size());
        std::memcpy(data->data, &descriptor_size, sizeof descriptor_size);
        result = 0;
      }
    } else if (request == HIDIOCSFEATURE(size) && layout_.reader != nullptr) {
      if (layout_.reader->HandleSetFeature(data->data, size)) result = size;
    } else if (request == HIDIOCGFEATURE(size) && layout_.reader != nullptr) {
      // A USB device answers report 0 with the data after byte 0, and counts byte 0 too.
      if (layout_.reader->HandleGetFeature(data->data, size)) result = size;
    } else {
      error_number = ENOTTY;
    }
    umockdev_ioctl_data_unref(data);
    umockdev_ioctl_client_complete(client, result, result < 0 ? error_number : 0);
    return true;
  }

  FakeDeviceLayout layout_;
  std::string hid_;
  std::string hidraw_;
  std::string node_;
  UMockdevIoctlBase* handler_ = nullptr;
  bool unplugged_ = false;
  mutable std::mutex mutex_;
  std::vector<unsigned> requests_;
};

FakeDeviceLayout ReaderLayout(TestReader* reader) {
  return {0x04D8, 0x0001, "USB Kardivo III", kReaderDescriptor, Node::Answers, reader};
}

class HidapiUmockdevTest : public ::testing::Test {
 protected:
  // A controller over the system's devices (umockdev's) as the programs list them, after its
  // first scan.
  void StartController() {
    controller = std::make_unique<HidDeviceController>();
    AddDeviceSources(*controller, {}, SystemDevices::Listed);
    log = std::make_unique<EventLog>(*controller);
    ASSERT_TRUE(WaitForDeviceChange());
  }
  bool WaitForDeviceChange() {
    QSignalSpy spy(controller.get(), &HidDeviceController::DeviceChange);
    return spy.wait(5000);
  }
  const HidDeviceInfo* Listed(const QString& node) {
    devices = controller->Devices();
    for (const HidDeviceInfo& device : devices)
      if (device.path == node) return &device;
    return nullptr;
  }
  std::unique_ptr<HidDevice> CheckOut(const QString& name) {
    std::vector<std::unique_ptr<HidDevice>> others;
    std::unique_ptr<HidDevice> device;
    while (controller->CheckOut(device)) {
      if (DeviceName(*device) == name) return device;
      others.push_back(std::move(device));
    }
    return nullptr;
  }

  std::unique_ptr<HidDeviceController> controller;
  std::unique_ptr<EventLog> log;
  std::vector<HidDeviceInfo> devices;
};

TEST_F(HidapiUmockdevTest, TheReaderIsListedWithItsNameIdsAndFeatureReportLength) {
  TestReader reader;
  FakeHidrawDevice fake(ReaderLayout(&reader));
  StartController();

  const HidDeviceInfo* listed = Listed(fake.NodePath());
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(devices.size(), 1u);
  EXPECT_EQ(DeviceName(*listed), QStringLiteral("USB Kardivo III"));
  EXPECT_EQ(listed->vendor_id, 0x04D8);
  EXPECT_EQ(listed->product_id, 0x0001);
  EXPECT_EQ(listed->feature_report_length, 5);
  EXPECT_TRUE(listed->can_open);
  EXPECT_TRUE(LooksLikeReader(DeviceName(*listed), listed->feature_report_length));
  EXPECT_EQ(log->Take(), (QStringList{"+USB Kardivo III", "change"}));
  EXPECT_TRUE(fake.Requests().empty()) << "listing opens nothing";
}

TEST_F(HidapiUmockdevTest, AWriteAndAReadGoThroughHidapiFeatureReports) {
  TestReader reader;
  FakeHidrawDevice fake(ReaderLayout(&reader));
  StartController();
  const std::unique_ptr<HidDevice> device = CheckOut(QStringLiteral("USB Kardivo III"));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->FeatureReportByteLength(), 5);

  // Sends one frame and reads the report until the reader's answer (byte 4 differs) comes.
  const auto exchange = [&](uint8_t letter, uint8_t address, uint8_t value) -> Report {
    const uint8_t check = letter ^ address ^ value;
    const Report frame = {0x00, letter, address, value, check};
    EXPECT_TRUE(device->SetFeature(frame.data(), 5));
    Report reply{};
    EXPECT_TRUE(QTest::qWaitFor([&] {
      reply = {};
      return device->GetFeature(reply.data(), 5) && reply[4] != check;
    }));
    return reply;
  };

  const Report written = exchange(0x57, 7, 0x41);
  EXPECT_EQ(written[0], 0x00) << "the report ID stays in byte 0";
  EXPECT_EQ(written[1], '+');
  EXPECT_EQ(reader.Memory()[7], 0x41);
  const Report read = exchange(0x52, 7, 0x00);
  EXPECT_EQ(read[1], '+');
  EXPECT_EQ(read[3], 0x41);

  // What crossed the ioctls is exactly what the reader saw.
  const std::vector<EmulatedFrame>& seen = reader.Exchanges();
  ASSERT_GE(seen.size(), 4u);
  EXPECT_TRUE(seen.front().set);
  EXPECT_EQ(seen.front().bytes, (Report{0x00, 0x57, 7, 0x41, 0x57 ^ 7 ^ 0x41}));
  const std::vector<unsigned> requests = fake.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front(), _IOC_NR(HIDIOCGRDESCSIZE)) << "hidapi checks the node first";
  EXPECT_EQ(std::count(requests.begin(), requests.end(), _IOC_NR(HIDIOCSFEATURE(0))), 2);
}

TEST_F(HidapiUmockdevTest, PlugAndUnplugReachTheListThroughTheUdevMonitor) {
  TestReader reader;
  auto reader_device = std::make_unique<FakeHidrawDevice>(ReaderLayout(&reader));
  StartController();
  log->Take();
  const std::unique_ptr<HidDevice> lent = CheckOut(QStringLiteral("USB Kardivo III"));
  ASSERT_NE(lent, nullptr);

  FakeHidrawDevice keyboard({0x046D, 0xC31C, "USB Keyboard", kKeyboardDescriptor});
  ASSERT_TRUE(WaitForDeviceChange());
  EXPECT_EQ(log->Take(), (QStringList{"+USB Keyboard", "change"}));
  ASSERT_NE(Listed(keyboard.NodePath()), nullptr);
  EXPECT_EQ(Listed(keyboard.NodePath())->feature_report_length, 0);

  reader_device->Unplug();
  ASSERT_TRUE(WaitForDeviceChange());
  EXPECT_EQ(log->Take(), (QStringList{"-USB Kardivo III", "change"}));
  EXPECT_EQ(controller->Devices().size(), 1u);
  const Report frame = {0x00, 0x52, 0x00, 0x00, 0x52};
  Report reply{};
  EXPECT_FALSE(lent->IsPluggedIn());
  EXPECT_FALSE(lent->SetFeature(frame.data(), 5));
  EXPECT_FALSE(lent->GetFeature(reply.data(), 5));
  EXPECT_EQ(reader.TransactionCount(), 0);
}

TEST_F(HidapiUmockdevTest, OtherDevicesAreListedButAreNotTheReader) {
  FakeHidrawDevice nameless({0x04D8, 0x0001, nullptr, kReaderDescriptor});
  FakeHidrawDevice long_reports({0x04D8, 0x0002, "USB Kardivo III", kNumberedDescriptor});
  FakeHidrawDevice other_name({0x04D8, 0x0003, "USB Kardivo I", kReaderDescriptor});
  StartController();

  struct Expected {
    const FakeHidrawDevice& device;
    const char* name;
    int feature_report_length;
  };
  for (const Expected& e :
       {Expected{nameless, "Device VID=04D8 PID=0001", 5},
        Expected{long_reports, "USB Kardivo III", 9}, Expected{other_name, "USB Kardivo I", 5}}) {
    const HidDeviceInfo* listed = Listed(e.device.NodePath());
    ASSERT_NE(listed, nullptr) << e.name;
    EXPECT_EQ(DeviceName(*listed), QString::fromUtf8(e.name));
    EXPECT_EQ(listed->feature_report_length, e.feature_report_length) << e.name;
    EXPECT_FALSE(LooksLikeReader(DeviceName(*listed), listed->feature_report_length)) << e.name;
  }
}

TEST_F(HidapiUmockdevTest, ADeviceThatCannotBeOpenedIsListedWithTheReason) {
  TestReader reader;
  FakeDeviceLayout missing = ReaderLayout(&reader);
  missing.node = Node::Missing;
  FakeDeviceLayout refusing = ReaderLayout(&reader);
  refusing.node = Node::RefusesOpen;
  refusing.product = "Orvel Kardivo II";
  FakeHidrawDevice without_node(missing);
  FakeHidrawDevice not_hidraw(refusing);
  StartController();

  // Without a node: known before any open.
  const HidDeviceInfo* listed = Listed(without_node.NodePath());
  ASSERT_NE(listed, nullptr);
  EXPECT_FALSE(listed->can_open);
  EXPECT_EQ(listed->open_error, NodeOpenErrorText(without_node.NodePath(), ENOENT));
  EXPECT_EQ(listed->feature_report_length, 5);
  std::unique_ptr<HidDevice> device = CheckOut(QStringLiteral("USB Kardivo III"));
  ASSERT_NE(device, nullptr);
  const Report frame = {0x00, 0x52, 0x00, 0x00, 0x52};
  EXPECT_FALSE(device->SetFeature(frame.data(), 5));
  EXPECT_FALSE(device->CanOpen());

  // A node that is not what it claims: listed as one that opens, found out at the first
  // exchange, which fails without hidapi being asked to open it.
  listed = Listed(not_hidraw.NodePath());
  ASSERT_NE(listed, nullptr);
  EXPECT_TRUE(listed->can_open);
  device = CheckOut(QStringLiteral("Orvel Kardivo II"));
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->CanOpen());
  EXPECT_FALSE(device->SetFeature(frame.data(), 5));
  EXPECT_FALSE(device->CanOpen());
  EXPECT_EQ(device->OpenError(), NodeOpenErrorText(not_hidraw.NodePath(), EINVAL));
  EXPECT_EQ(reader.TransactionCount(), 0);
}

TEST_F(HidapiUmockdevTest, KardivoListShowsEachDeviceWithWhatItIsAndWhetherItOpens) {
  FakeHidrawDevice reader_device(ReaderLayout(nullptr));
  FakeDeviceLayout missing = ReaderLayout(nullptr);
  missing.node = Node::Missing;
  missing.product = "Orvel Kardivo II";
  FakeHidrawDevice without_node(missing);

  // The tool runs in this testbed too: it inherits UMOCKDEV_DIR and the preload library.
  QProcess tool;
  tool.start(QStringLiteral(KARDIVO_CLI), {QStringLiteral("list"), QStringLiteral("--json"),
                                           QStringLiteral("--emulate-reader")});
  ASSERT_TRUE(tool.waitForFinished(30000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  const QJsonArray list = QJsonDocument::fromJson(tool.readAllStandardOutput()).array();
  ASSERT_EQ(list.size(), 3);

  const QJsonObject emulated = list.at(0).toObject();
  EXPECT_EQ(emulated["name"].toString(), EmulatedReader::ProductName());
  EXPECT_TRUE(emulated["reader"].toBool());
  const auto listed = [&](const QString& path) {
    for (const auto& entry : list)
      if (entry.toObject()["path"].toString() == path) return entry.toObject();
    return QJsonObject();
  };
  const QJsonObject reader = listed(reader_device.NodePath());
  EXPECT_EQ(reader["name"].toString(), QStringLiteral("USB Kardivo III"));
  EXPECT_EQ(reader["vendor_id"].toString(), QStringLiteral("04D8"));
  EXPECT_EQ(reader["product_id"].toString(), QStringLiteral("0001"));
  EXPECT_EQ(reader["feature_report_length"].toInt(), 5);
  EXPECT_TRUE(reader["reader"].toBool());
  EXPECT_TRUE(reader["can_open"].toBool());
  const QJsonObject unopenable = listed(without_node.NodePath());
  EXPECT_TRUE(unopenable["reader"].toBool());
  EXPECT_FALSE(unopenable["can_open"].toBool());
  EXPECT_TRUE(unopenable["open_error"].toString().contains(without_node.NodePath()));
}

// A product string with terminal controls (set the window title, clear the screen) reaches the
// terminal escaped, in list and in doctor.
TEST_F(HidapiUmockdevTest, ADevicesNameIsShownEscaped) {
  FakeDeviceLayout hostile = ReaderLayout(nullptr);
  hostile.product = "Evil\x1b]0;owned\x07\x1b[2J";
  FakeHidrawDevice device(hostile);
  for (const char* command : {"list", "doctor"}) {
    SCOPED_TRACE(command);
    QProcess tool;
    tool.start(QStringLiteral(KARDIVO_CLI), {QString::fromLatin1(command)});
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QByteArray out = tool.readAllStandardOutput();
    EXPECT_FALSE(out.contains('\x1b')) << out.toStdString();
    EXPECT_TRUE(out.contains("Evil\\x1B]0;owned\\x07\\x1B[2J")) << out.toStdString();
  }
}

struct OpenErrorCase {
  int error_number;
  const char* must_contain;
};

TEST(HidrawNodeTest, ARefusedOpenTellsHowToGetAccess) {
  const OpenErrorCase cases[] = {
      {EACCES, "install-udev-rule.sh"},
      {EPERM, "install-udev-rule.sh"},
      {ENOENT, "gone"},
      {EBUSY, "busy"},
  };
  for (const OpenErrorCase& c : cases) {
    const QString text = NodeOpenErrorText(QStringLiteral("/dev/hidraw4"), c.error_number);
    EXPECT_TRUE(text.contains(QStringLiteral("/dev/hidraw4"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(c.must_contain), Qt::CaseInsensitive))
        << text.toStdString();
  }
}

}  // namespace
