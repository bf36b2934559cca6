// Input reports of a hidapi device: read by the main thread's event loop when the node has some,
// with no thread of their own. A named pipe stands in for the hidraw node (one read, one report,
// as long as each is written whole and read before the next; a write longer than the largest
// report takes several reads, as several waiting reports do).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <vector>

#include "backends/hidraw/hidapi_device.h"
#include "backends/hidraw/input_report_reader.h"

namespace {

constexpr size_t kLargestReport = 16384;

qsizetype ThreadsOfThisProcess() {
  return QDir(QStringLiteral("/proc/self/task"))
      .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
      .size();
}

struct Received {
  HidDevice* device;
  uint8_t report_id;
  std::vector<uint8_t> data;
  bool on_main_thread;
};

class HidapiInputReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("hidraw"));
    ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    // Opened for reading and writing so that neither side waits for the other.
    writer = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
  }
  void TearDown() override {
    if (writer >= 0) {
      EXPECT_EQ(::close(writer), 0);
    }
  }

  HidDeviceInfo Info(bool numbered_reports) const {
    HidDeviceInfo info;
    info.path = path;
    info.product_name = QStringLiteral("Pipe");
    info.numbered_reports = numbered_reports;
    return info;
  }
  HidInputHandler Recorder() {
    return [this](HidDevice& device, uint8_t report_id, const uint8_t* data, uint16_t size) {
      received.push_back({&device, report_id, std::vector<uint8_t>(data, data + size),
                          QThread::currentThread() == qApp->thread()});
    };
  }
  void Send(std::vector<uint8_t> report) {
    ASSERT_EQ(::write(writer, report.data(), report.size()), static_cast<ssize_t>(report.size()));
  }
  bool WaitForReports(size_t count) {
    return QTest::qWaitFor([&] { return received.size() >= count; }, 5000);
  }

  QTemporaryDir dir;
  QString path;
  int writer = -1;
  std::vector<Received> received;
};

TEST_F(HidapiInputReportsTest, ReportsReachTheHandlerOnTheMainThreadWithTheirReportId) {
  struct Case {
    bool numbered_reports;
    std::vector<uint8_t> report;
    uint8_t report_id;
    std::vector<uint8_t> data;
  };
  const Case cases[] = {
      {false, {0x31, 0x32, 0x33}, 0, {0x31, 0x32, 0x33}},
      {true, {0x02, 0x41, 0x42}, 2, {0x41, 0x42}},
  };
  for (const Case& c : cases) {
    received.clear();
    HidapiDevice device(Info(c.numbered_reports));
    device.SetOnData(Recorder());
    Send(c.report);
    ASSERT_TRUE(WaitForReports(1));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].device, &device);
    EXPECT_EQ(received[0].report_id, c.report_id);
    EXPECT_EQ(received[0].data, c.data);
    EXPECT_TRUE(received[0].on_main_thread);
    device.SetOnData({});
  }
}

TEST_F(HidapiInputReportsTest, ClearingTheHandlerStopsDeliveryAtOnce) {
  HidapiDevice device(Info(false));
  device.SetOnData(Recorder());
  Send({0x01});
  ASSERT_TRUE(WaitForReports(1));

  // Once SetOnData returns, nothing more is handed over, not even what is already waiting.
  device.SetOnData({});
  Send({0x02});
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(received.size(), 1u);

  // A new handler gets what arrives from then on (the report left in the pipe included).
  device.SetOnData(Recorder());
  Send({0x03});
  ASSERT_TRUE(WaitForReports(2));
  EXPECT_EQ(received.back().data.back(), 0x03);
}

TEST_F(HidapiInputReportsTest, ReportsAreReadOnTheMainThreadWithoutAThreadOfTheirOwn) {
  const qsizetype threads_before = ThreadsOfThisProcess();
  HidapiDevice device(Info(false));
  device.SetOnData(Recorder());
  EXPECT_EQ(ThreadsOfThisProcess(), threads_before);

  // Everything waiting is read at one wake-up of the event loop.
  Send(std::vector<uint8_t>(2 * kLargestReport + 1, 0x55));
  QCoreApplication::processEvents();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].data.size(), kLargestReport);
  EXPECT_EQ(received[2].data.size(), 1u);
  EXPECT_EQ(ThreadsOfThisProcess(), threads_before);
  device.SetOnData({});
}

TEST_F(HidapiInputReportsTest, AHandlerThatDestroysTheDeviceEndsTheDeliveriesOfThatWakeUp) {
  auto device = std::make_unique<HidapiDevice>(Info(false));
  device->SetOnData([&](HidDevice&, uint8_t, const uint8_t* data, uint16_t size) {
    received.push_back({nullptr, 0, std::vector<uint8_t>(data, data + size), true});
    device.reset();
  });
  Send(std::vector<uint8_t>(2 * kLargestReport, 0x55));
  ASSERT_TRUE(WaitForReports(1));
  QCoreApplication::processEvents();
  EXPECT_EQ(received.size(), 1u);
  EXPECT_EQ(device, nullptr);
}

TEST_F(HidapiInputReportsTest, ReadingStopsWhenTheNodeEnds) {
  int error_number = 0;
  const auto reader = InputReportReader::Start(
      path,
      [&](const QByteArray& report) {
        received.push_back({nullptr, 0, std::vector<uint8_t>(report.begin(), report.end()), true});
      },
      &error_number);
  ASSERT_NE(reader, nullptr);
  Send({0x01});
  ASSERT_TRUE(WaitForReports(1));
  EXPECT_TRUE(reader->IsReading());

  // The last writer goes, as an unplugged device does: the node reports its end.
  ASSERT_EQ(::close(writer), 0);
  writer = -1;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !reader->IsReading(); }, 5000));
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(HidapiInputReportsTest, ANodeThatCannotBeReadIsReportedAndDeliversNothing) {
  HidDeviceInfo info = Info(false);
  info.path = dir.filePath(QStringLiteral("no-such-node"));
  HidapiDevice device(info);
  device.SetOnData(Recorder());
  EXPECT_FALSE(device.CanOpen());
  EXPECT_TRUE(device.OpenError().contains(info.path));
  EXPECT_FALSE(device.IsPluggedIn());
  const uint8_t frame[5] = {0x00, 0x52, 0x00, 0x00, 0x52};
  EXPECT_FALSE(device.SetFeature(frame, 5));
  device.SetOnData({});
}

}  // namespace
