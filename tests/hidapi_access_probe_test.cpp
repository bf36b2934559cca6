// The access probe of a hidapi device: it opens the node for reading and writing, closes it, and
// keeps what it found for CanOpen and OpenError, whatever the listing said. A named pipe stands in
// for a hidraw node that opens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <cerrno>

#include "backends/hidraw/hidapi_device.h"
#include "backends/hidraw/hidraw_node.h"

namespace {

class HidapiAccessProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  HidDeviceInfo Listed(const QString& name, bool can_open) const {
    HidDeviceInfo info;
    info.path = dir.filePath(name);
    info.product_name = QStringLiteral("USB Kardivo III");
    info.feature_report_length = 5;
    info.can_open = can_open;
    if (!can_open) info.open_error = NodeOpenErrorText(info.path, EACCES);
    return info;
  }

  QTemporaryDir dir;
};

TEST_F(HidapiAccessProbeTest, ANodeThatCannotBeOpenedIsFoundRefusedWithTheReason) {
  const QString folder = dir.filePath(QStringLiteral("a-folder"));
  ASSERT_EQ(::mkdir(folder.toLocal8Bit().constData(), 0700), 0);
  struct Case {
    const char* node;
    int error_number;
  };
  for (const Case& c : {Case{"no-such-node", ENOENT}, Case{"a-folder", EISDIR}}) {
    SCOPED_TRACE(c.node);
    HidapiDevice device(Listed(QString::fromLatin1(c.node), true));
    ASSERT_TRUE(device.CanOpen());

    device.ProbeAccess();

    EXPECT_FALSE(device.CanOpen());
    EXPECT_EQ(device.OpenError(), NodeOpenErrorText(dir.filePath(c.node), c.error_number));
  }
}

TEST_F(HidapiAccessProbeTest, ANodeThatOpensNowIsFoundOpeningThoughTheListingSaidNot) {
  const QString node = dir.filePath(QStringLiteral("hidraw"));
  ASSERT_EQ(::mkfifo(node.toLocal8Bit().constData(), 0600), 0);
  HidapiDevice device(Listed(QStringLiteral("hidraw"), false));
  ASSERT_FALSE(device.CanOpen());

  device.ProbeAccess();

  EXPECT_TRUE(device.CanOpen());
  EXPECT_TRUE(device.OpenError().isEmpty());
}

}  // namespace
