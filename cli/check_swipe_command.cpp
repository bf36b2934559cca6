/*
 * Listens to the keys the reader types for each card swiped and checks them against an
 * expectation, reporting in text or JSON. Execute settles the options before it touches a reader,
 * then starts a session, makes the expectation from the setup or the reader's memory, and grabs
 * the event device that belongs to the same reader. Listen then runs an event loop in which the
 * listener's callbacks collect the checks, until enough swipes have come, reading fails or the
 * user interrupts. Success needs every swipe to match and no such failure.
 */
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "cli/byte_output.h"
#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/interrupt_notice.h"
#include "cli/reader_event_device.h"
#include "cli/reader_session.h"
#include "cli/swipe_listener.h"
#include "cli/swipe_output.h"
#include "device/hid_device.h"
#include "protocol/reader_image.h"
#include "protocol/reader_memory_decoder.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "typing/layout_choices.h"
#include "typing/typing_layout.h"

namespace {

const QString kExpect = QStringLiteral("expect");
const QString kFixed = QStringLiteral("fixed");
const QString kReader = QStringLiteral("reader");
const QString kCount = QStringLiteral("count");
const QString kLayout = QStringLiteral("layout");
const QString kJson = QStringLiteral("json");
const QString kShowData = QStringLiteral("show-data");
constexpr int kLastFixedSetup = 11;
// After the last swipe the grab is kept this long, so that the key releases that follow the
// swipe's last press go nowhere else either.
constexpr int kSettleMs = 200;

// Plain digits, no sign, space or leading zero, up to the largest allowed.
int PlainNumber(const QString& value, int largest) {
  // Four digits at most, so toInt cannot overflow. Since "0" does not match, 0 is free to mean
  // refused: "007" and "+5" give 0, and so does "12" when the largest is 11.
  static const QRegularExpression kNumber(QStringLiteral("^[1-9][0-9]{0,3}$"));
  if (!kNumber.match(value).hasMatch()) return 0;
  const int number = value.toInt();
  return number <= largest ? number : 0;
}

// The reader's keyboard, kept from every other program while it is open.
class GrabbedDevice {
 public:
  // Takes over the descriptor: the destructor closes it, so the caller must not.
  explicit GrabbedDevice(int fd) : fd_(fd) {}
  ~GrabbedDevice() {
    // Closing ends the grab too; nothing was written, so a failed close loses nothing.
    (void)ioctl(fd_, EVIOCGRAB, 0);
    (void)close(fd_);
  }
  // A copy would close the same descriptor a second time, by when the number may belong to another
  // file.
  GrabbedDevice(const GrabbedDevice&) = delete;
  GrabbedDevice& operator=(const GrabbedDevice&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

class CheckSwipeCommand : public Command {
 public:
  CheckSwipeCommand()
      : Command({QStringLiteral("check-swipe"),
                 QStringLiteral("[options]"),
                 QStringLiteral("what the reader types for a card, checked against a setup"),
                 QStringLiteral(
                     "Waits for cards swiped on the reader and checks what it types against a "
                     "setup: the Track 2 preamble and postamble key by key, the card's data "
                     "loosely (its length against the Track 2 limits and window, its "
                     "characters as Track 2 characters), and what each part types on the "
                     "keyboard layout. While it listens, the reader's keyboard is kept from "
                     "every other program, so the card goes nowhere else. The card's "
                     "characters are never shown unless --show-data is given. Exits 0 when every "
                     "swipe was as expected, 1 when one was not."),
                 {kExitOk, kExitFailure, kExitReaderNotFound, kExitSetupRejected,
                  kExitTransactionFailed},
                 QStringLiteral("Reading")}) {
    AddValueOption(kExpect, QStringLiteral("Check against the setup file FILE.stp."),
                   QStringLiteral("FILE.stp"));
    AddValueOption(kFixed,
                   QStringLiteral("Check against fixed setup N (1 to 11), as 'image --fixed N' "
                                  "writes it."),
                   QStringLiteral("N"));
    AddSwitch(kReader, QStringLiteral("Check against the setup the reader's memory holds."));
    AddValueOption(kCount, QStringLiteral("Swipes to wait for (default 1)."), QStringLiteral("N"));
    AddValueOption(kLayout,
                   QStringLiteral("The keyboard layout the parts are typed on (default: this "
                                  "computer's)."),
                   QStringLiteral("NAME"));
    AddSwitch(kJson, QStringLiteral("Print one JSON object: each swipe's parts, their lengths "
                                    "and results."));
    AddSwitch(kShowData, QStringLiteral("Show the card's characters too."));
  }

 protected:
  int Execute() override {
    if (!Operands().isEmpty()) return UsageError(QStringLiteral("takes no file or other argument"));
    // The sum counts how many of the three switches are given; none at all is allowed.
    if (static_cast<int>(IsSet(kExpect)) + static_cast<int>(IsSet(kFixed)) +
            static_cast<int>(IsSet(kReader)) >
        1)
      return UsageError(QStringLiteral("give one of --expect, --fixed and --reader"));
    // PlainNumber's 0 covers both bad text and a number out of range, so one test is enough for
    // both.
    const int count = IsSet(kCount) ? PlainNumber(Value(kCount), 9999) : 1;
    if (count == 0) return UsageError(QStringLiteral("--count takes a number from 1 to 9999"));
    if (IsSet(kFixed) && PlainNumber(Value(kFixed), kLastFixedSetup) == 0)
      return UsageError(QStringLiteral("--fixed takes a fixed setup number from 1 to 11"));
    const QString layout_name = IsSet(kLayout) ? Value(kLayout) : DesktopLayout();
    const TypingLayout layout(layout_name);
    const TypingLayout us(QStringLiteral("us"));
    if (!layout.IsValid() || !us.IsValid())
      return UsageError(QStringLiteral("no keyboard layout \"%1\"").arg(layout_name));

    // Starts from the defaults, so the expectation below has a complete setup even when no file is
    // loaded.
    SetDefaultSetup(SetupData());
    if (IsSet(kExpect)) {
      // LoadSetupFile has already shown the reason, so only the status is passed on.
      if (const int status = LoadSetupFile(Value(kExpect)); status != kExitOk) return status;
    }
    ReaderSession session(Context().system_devices, ReaderContext(), SetupData());
    QString error;
    if (const int start = session.Start(EmulateValues(), QString(), DevicePath(), &error);
        start != kExitOk)
      return Fail(start, error);
    ReaderProgramming& programming = session.Programming();
    // Must succeed before CurrentDevice is dereferenced below.
    if (!programming.FindReader())
      return Fail(kExitReaderNotFound, QStringLiteral("no USB Kardivo III is attached"));
    const QString hidraw = programming.CurrentDevice()->Path();
    SwipeExpectation expectation = ExpectationOfSetup(
        SetupData(), ShortStrToString(SetupData().sequences[kTrack2PreambleSlot].text),
        ShortStrToString(SetupData().sequences[kTrack2PostambleSlot].text));
    if (IsSet(kReader)) {
      // The memory is read before the keyboard is grabbed, and what it holds replaces the
      // expectation made from the setup above.
      const ProgrammingOutcome outcome = programming.ReadReaderMemory();
      if (!outcome.Succeeded()) return ReaderFailureStatus(*this, outcome, programming);
      const DecodedReaderMemory decoded = DecodeReaderMemory(programming.ReadBackBuffer());
      expectation = ExpectationOfSetup(decoded.setup, decoded.preamble, decoded.postamble);
    }

    // The memory is reached through the hidraw node, but swipes arrive as key events on another
    // node. Starting from the hidraw path ties both to the same reader when several are attached.
    const ReaderEventDevice event_device = EventDeviceOfHidraw(hidraw, &error);
    if (event_device.path.isEmpty()) return Fail(kExitReaderNotFound, error);
    const int fd = OpenEventDevice(event_device, &error);
    // Status 2, as for a reader this user may not open.
    if (fd < 0) return Fail(kExitReaderNotFound, error);
    // From here on each return ends the grab and closes the descriptor through the destructor.
    const GrabbedDevice device(fd);
    if (ioctl(device.fd(), EVIOCGRAB, 1) != 0) {
      // Saved at once, because the string calls below may change errno, and it is needed twice.
      const int reason = errno;
      return Fail(kExitFailure,
                  QStringLiteral("cannot keep %1 from other programs: %2%3")
                      .arg(event_device.path, QString::fromLocal8Bit(strerror(reason)),
                           reason == EBUSY ? QStringLiteral(" (another program "
                                                            "keeps it)")
                                           : QString()));
    }
    // Asked for only once the grab holds, so a card swiped at this prompt is not typed into
    // another program. It goes to standard error, which leaves standard output to the results.
    Output().Err(QStringLiteral("kardivo check-swipe: listening to %1, kept from other programs; "
                                "swipe %2 card(s) on the reader")
                     .arg(event_device.path)
                     .arg(count));
    return Listen(device.fd(), expectation, count, layout, us, event_device.path);
  }

 private:
  int Listen(int fd, const SwipeExpectation& expectation, int count, const TypingLayout& layout,
             const TypingLayout& us, const QString& path) {
    const bool show_data = IsSet(kShowData);
    // The listener's callbacks hold these locals by reference. They are declared before the
    // listener, so they are destroyed after it.
    QJsonArray swipes;
    bool all_matched = true;
    QString failure;
    QEventLoop loop;
    QTimer settle;
    settle.setSingleShot(true);
    settle.setInterval(kSettleMs);
    QObject::connect(&settle, &QTimer::timeout, &loop, &QEventLoop::quit);
    SwipeListener listener(
        fd, expectation,
        [&](const QList<SwipeKey>& keys) {
          const SwipeCheck check = CheckSwipe(expectation, keys, layout, us);
          all_matched = all_matched && check.Matched();
          swipes.append(SwipeAsJson(check, show_data));
          if (!IsSet(kJson))
            Output().Out(SwipeAsText(static_cast<int>(swipes.size()), check, show_data));
          // Starting a running timer begins its interval anew. With a count of 1, a second swipe
          // that ends within the 200 ms is still checked and reported, and the wait starts over;
          // hence >= and not ==.
          if (swipes.size() >= count) settle.start();
        },
        [&](const QString& reason) {
          failure = QStringLiteral("cannot read %1: %2").arg(path, reason);
          loop.quit();
        });
    const QMetaObject::Connection interrupted =
        QObject::connect(&Interrupts(), &InterruptNotice::Interrupted, &loop, [&] {
          // Quitting the loop rather than the process lets the swipes seen so far be reported and
          // the grab be ended.
          failure = QStringLiteral("interrupted");
          loop.quit();
        });
    loop.exec();
    // From here on an interrupt no longer changes failure, which the report below reads.
    QObject::disconnect(interrupted);
    // Printed after a failure too, with the swipes that did arrive. matched is then false even if
    // each of them was as expected, since the run is incomplete.
    if (IsSet(kJson))
      Output().Out(JsonLine({{QStringLiteral("device"), path},
                             {QStringLiteral("matched"), all_matched && failure.isEmpty()},
                             {QStringLiteral("swipes"), swipes}}));
    // A failure is told before any mismatch, for example "interrupted after 2 of 5 swipes".
    if (!failure.isEmpty())
      return Fail(
          kExitFailure,
          QStringLiteral("%1 after %2 of %3 swipes").arg(failure).arg(swipes.size()).arg(count));
    // A mismatch needs no error text here: the report already printed shows it.
    return all_matched ? kExitOk : kExitFailure;
  }
};

}  // namespace

std::unique_ptr<Command> MakeCheckSwipeCommand() { return std::make_unique<CheckSwipeCommand>(); }
