// kardivo check-swipe: the reader's keyboard found beside its hidraw node, its key events made
// into swipes, and the command's refusals. The grab and a swipe through a real kernel are in the
// VM test.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "cli/byte_output.h"
#include "cli/reader_event_device.h"
#include "cli/swipe_listener.h"
#include "cli/swipe_output.h"
#include "keys/sequence_encoder.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/state_fixture.h"
#include "typing/typing_layout.h"

namespace {

// Makes the parent folders first, so one call can lay down a file as deep as
// devices/hid0/input/input9/event5/dev. A folder that cannot be made, a failed open or a short
// write all give false.
bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
         file.write(bytes) == bytes.size();
}

// A sysfs with hidraw3 on a HID device whose input device has event5.
class FakeSysfs {
 public:
  // Two nodes are laid out: hidraw3 leads through its device link to hid0, which has event5, and
  // hidraw4 leads to hid1, an empty folder, for the case of a HID device without a keyboard.
  FakeSysfs() {
    const QString device = dir.filePath(QStringLiteral("devices/hid0"));
    // Sysfs writes a device number as major:minor and a newline, so this text must come back as
    // makedev(13, 69).
    EXPECT_TRUE(Write(device + QStringLiteral("/input/input9/event5/dev"), "13:69\n"));
    EXPECT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("class/hidraw/hidraw3"))));
    EXPECT_TRUE(QFile::link(device, dir.filePath(QStringLiteral("class/hidraw/hidraw3/device"))));
    EXPECT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("class/hidraw/hidraw4"))));
    // A symbolic link may be made before its target exists; hid1 follows two lines down.
    EXPECT_TRUE(QFile::link(dir.filePath(QStringLiteral("devices/hid1")),
                            dir.filePath(QStringLiteral("class/hidraw/hidraw4/device"))));
    EXPECT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("devices/hid1"))));
  }
  QString Root() const { return dir.path(); }

 private:
  // The folder is deleted with this object, so a FakeSysfs has to outlive the calls that are given
  // its Root().
  QTemporaryDir dir;
};

TEST(ReaderEventDevice, IsFoundThroughTheHidDeviceOfTheHidrawNode) {
  const FakeSysfs sysfs;
  QString error;
  const ReaderEventDevice found =
      EventDeviceOfHidraw(QStringLiteral("/dev/hidraw3"), &error, sysfs.Root());
  EXPECT_EQ(found.path, QStringLiteral("/dev/input/event5")) << error.toStdString();
  EXPECT_EQ(found.number, makedev(13, 69));

  EXPECT_TRUE(
      EventDeviceOfHidraw(QStringLiteral("/dev/hidraw4"), &error, sysfs.Root()).path.isEmpty());
  EXPECT_EQ(error, QStringLiteral("the HID device of /dev/hidraw4 has no keyboard event device"));
  // The three ways to miss: no path under /dev at all, a path that starts as a node and then
  // climbs out of /dev, and a node's name in another folder.
  for (const char* path : {"emulated:1", "/dev/hidraw3/../../etc", "/tmp/hidraw3"}) {
    EXPECT_TRUE(EventDeviceOfHidraw(QString::fromLatin1(path), &error, sysfs.Root()).path.isEmpty())
        << path;
    EXPECT_TRUE(error.contains(QStringLiteral("is not a hidraw node"))) << error.toStdString();
  }
}

TEST(ReaderEventDevice, OnlyTheCharacterDeviceSysfsNamesIsOpened) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("event5"));
  ASSERT_TRUE(Write(file, "x"));
  QString error;
  // The name and the number are those of a real event5, but a regular file lies there, so it must
  // be refused for what it is.
  EXPECT_EQ(OpenEventDevice({file, makedev(13, 69)}, &error), -1);
  EXPECT_EQ(error, file + QStringLiteral(" is not the reader's event device"));
  // /dev/null is character device 1:3, the very number asked for below. Followed, the link would
  // pass the number check, so the refusal can only come from its being a link.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("link"))));
  EXPECT_EQ(OpenEventDevice({dir.filePath(QStringLiteral("link")), makedev(1, 3)}, &error), -1)
      << "a link is not followed";
}

// Runs the event loop until the condition holds, at most five seconds.
bool WaitUntil(const std::function<bool()>& condition) {
  // The condition is tested before each pass of the loop, so one that already holds returns at
  // once without handling an event.
  const QDeadlineTimer deadline(5000);
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  // Asked once more, so a condition that came true in the last pass counts even when the time is
  // up.
  return condition();
}

// Key events as the kernel's evdev hands them out.
class SwipeListenerTest : public ::testing::Test {
 protected:
  // A pipe stands in for the event device: the listener reads fds[0] and the test writes fds[1].
  // Non-blocking ends keep a read of the empty pipe from stopping the event loop.
  void SetUp() override { ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0); }
  void TearDown() override {
    // A test may close the write end itself to end the device. It then sets fds[1] to -1, since a
    // second close would fail here.
    if (fds[1] >= 0) {
      EXPECT_EQ(close(fds[1]), 0);
    }
    EXPECT_EQ(close(fds[0]), 0);
  }
  // The value is 1 for a press, 0 for a release and 2 for a repeat. A SYN_REPORT follows each
  // change, as evdev closes each packet, and both go in one write.
  void Key(uint16_t code, int value) {
    const input_event events[] = {{{}, EV_KEY, code, value}, {{}, EV_SYN, SYN_REPORT, 0}};
    ASSERT_EQ(write(fds[1], events, sizeof events), static_cast<ssize_t>(sizeof events));
  }
  void Tap(uint16_t code) {
    Key(code, 1);
    Key(code, 0);
  }
  int fds[2] = {-1, -1};
};

TEST_F(SwipeListenerTest, TheKeysUpToThePostamblesEndAreOneSwipe) {
  SwipeExpectation expectation;
  expectation.preamble = QStringLiteral("A");
  expectation.postamble = QStringLiteral("<Enter>");
  QList<QList<SwipeKey>> swipes;
  QString failure;
  SwipeListener listener(
      fds[0], expectation, [&](const QList<SwipeKey>& keys) { swipes << keys; },
      [&](const QString& reason) { failure = reason; });
  // Shift is held only around the A, which makes it the capital the preamble asks for. It is
  // released before the 4, which would otherwise be typed as a dollar sign, and it adds no key of
  // its own to the swipe.
  Key(KEY_RIGHTSHIFT, 1);
  Tap(KEY_A);
  Key(KEY_RIGHTSHIFT, 0);
  Tap(KEY_4);
  Key(KEY_4, 2);  // a repeat is no key
  Tap(KEY_EQUAL);
  Tap(KEY_ENTER);
  // All these events are in the pipe before the loop first runs, so the listener has to cut the
  // swipe at Enter itself and cannot rely on a pause.
  Tap(KEY_F2);
  ASSERT_TRUE(WaitUntil([&] { return !swipes.isEmpty(); }));
  EXPECT_EQ(KeysNotation(swipes.front()), QStringLiteral("A4=<Enter>"));

  // With the only write end closed, reading the pipe gives end of file once it is empty, which the
  // listener reports as a failure.
  ASSERT_EQ(close(fds[1]), 0);
  fds[1] = -1;
  ASSERT_TRUE(WaitUntil([&] { return !failure.isEmpty(); }));
  EXPECT_EQ(failure, QStringLiteral("the device ended"));
  EXPECT_EQ(swipes.size(), 1) << "the F2 that began another swipe is no swipe of its own yet";
}

TEST_F(SwipeListenerTest, KeysTheKernelDroppedEndTheListening) {
  QString failure;
  SwipeListener listener(
      fds[0], SwipeExpectation{}, [](const QList<SwipeKey>&) {},
      [&](const QString& reason) { failure = reason; });
  Tap(KEY_1);
  // Evdev sends SYN_DROPPED when its buffer overran. Keys are then missing from the stream, so
  // what was gathered, here the 1, can no longer be taken for a whole swipe.
  const input_event dropped{{}, EV_SYN, SYN_DROPPED, 0};
  ASSERT_EQ(write(fds[1], &dropped, sizeof dropped), static_cast<ssize_t>(sizeof dropped));
  ASSERT_TRUE(WaitUntil([&] { return !failure.isEmpty(); }));
  EXPECT_EQ(failure, QStringLiteral("the kernel dropped key events that were not read in time"));
}

// The card's digits appear only with --show-data; the preamble and postamble always.
TEST(SwipeOutput, TellsTheDataByItsLengthUnlessAskedToShowIt) {
  const TypingLayout us(QStringLiteral("us"));
  SwipeExpectation expectation;
  expectation.preamble = QStringLiteral("<F2>");
  expectation.postamble = QStringLiteral("<Tab>");
  // The keys match the preamble, carry 9876 as data and end in Enter where Tab is expected, so
  // just the postamble is wrong.
  const SwipeCheck check = CheckSwipe(
      expectation, KeysOfEncodedSequence(EncodeSequenceText(QStringLiteral("<F2>9876<Enter>"))), us,
      us);
  for (const bool show_data : {false, true}) {
    SCOPED_TRACE(show_data);
    const QString json = JsonLine(SwipeAsJson(check, show_data));
    const QString text = SwipeAsText(1, check, show_data);
    for (const QString& told : {json, text}) {
      // One comparison covers both ways: the digits must be present when show_data is true and
      // absent when it is false.
      EXPECT_EQ(told.contains(QStringLiteral("9876")), show_data) << told.toStdString();
      EXPECT_TRUE(told.contains(QStringLiteral("expected <Tab>, came <Enter>")))
          << told.toStdString();
    }
    // The data is as expected although the swipe as a whole is not matched: each part is judged by
    // itself. The search text also depends on the order of the keys and on the compact JSON.
    EXPECT_TRUE(json.contains(QStringLiteral("\"data\":{\"as_expected\":true,\"differences\":[],")))
        << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"length\":4,"))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"matched\":false"))) << json.toStdString();
  }
}

using CliCheckSwipeTest = StateFixture;

TEST_F(CliCheckSwipeTest, RefusesWhatItCannotCheck) {
  struct Case {
    QStringList args;
    int exit_code;
    const char* says;
  };
  // Status 1 is for arguments or files that cannot be used, 2 for a reader that is absent or has
  // no hidraw node. The missing shop.stp gives 1 even beside an emulated reader, which alone gives
  // 2, so the file is reported before the reader.
  const std::vector<Case> cases = {
      {{"check-swipe", "--reader", "--fixed", "2"},
       1,
       "give one of --expect, --fixed and --reader"},
      {{"check-swipe", "--count", "0"}, 1, "--count takes a number from 1 to 9999"},
      {{"check-swipe", "--fixed", "12"}, 1, "--fixed takes a fixed setup number from 1 to 11"},
      {{"check-swipe", "--layout", "no-such-layout"}, 1, "no keyboard layout \"no-such-layout\""},
      {{"check-swipe", "--expect", "/nonexistent/shop.stp", "--emulate-reader"}, 1, "shop.stp"},
      {{"check-swipe"}, 2, "no USB Kardivo III is attached"},
      {{"check-swipe", "--emulate-reader"}, 2, "emulated:1 is not a hidraw node"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const CliRun run = KardivoHere(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
