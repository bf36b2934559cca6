/*
 * Reads key events from a device descriptor on the Qt event loop and groups them into swipes.
 * ReadEvents feeds presses and releases to the collector, and EndSwipe hands the collected keys
 * over, called either when the expectation is met or when the pause timer runs out. A read failure
 * or dropped events turn the notifier off and go to the failure sink, after which no more events
 * are read.
 */
#include "cli/swipe_listener.h"

#include <linux/input.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include "typing/hid_to_evdev.h"

namespace {

// The kernel's values for a key event; a repeat has the value 2 and so matches neither.
constexpr int kKeyUp = 0;
constexpr int kKeyDown = 1;

QString KeyNameOfEvdevCode(uint16_t code) {
  const uint8_t usage = UsageOfEvdevCode(code);
  // Usage 0 means there is no mapping; code 240 would then be named "key240", so that the key
  // still shows up in the swipe.
  return usage != 0 ? KeyNameOfUsage(usage) : QStringLiteral("key%1").arg(code);
}

}  // namespace

SwipeListener::SwipeListener(int fd, SwipeExpectation expectation, SwipeSink swiped,
                             FailureSink failed)
    : fd_(fd),
      expectation_(std::move(expectation)),
      swiped_(std::move(swiped)),
      failed_(std::move(failed)),
      notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
  pause_.setSingleShot(true);
  pause_.setInterval(kSwipePauseMs);
  connect(&pause_, &QTimer::timeout, this, &SwipeListener::EndSwipe);
  connect(notifier_, &QSocketNotifier::activated, this, &SwipeListener::ReadEvents);
}

SwipeListener::~SwipeListener() = default;

void SwipeListener::ReadEvents() {
  // Up to 64 events at a time; what remains keeps the descriptor readable, so the notifier fires
  // again.
  input_event events[64];
  const ssize_t got = read(fd_, events, sizeof events);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (got <= 0) {
    // Turned off before the sink is told, as a descriptor at its end or in error would keep waking
    // the loop.
    notifier_->setEnabled(false);
    failed_(got == 0 ? QStringLiteral("the device ended")
                     : QString::fromLocal8Bit(strerror(errno)));
    return;
  }
  const auto count = static_cast<size_t>(got) / sizeof(input_event);
  for (size_t i = 0; i < count; ++i) {
    const input_event& event = events[i];
    // Some events are lost at this point, so the keys gathered so far may have gaps and are not
    // handed over as a swipe.
    if (event.type == EV_SYN && event.code == SYN_DROPPED) {
      notifier_->setEnabled(false);
      failed_(QStringLiteral("the kernel dropped key events that were not read in time"));
      return;
    }
    if (event.type != EV_KEY) continue;
    if (event.value == kKeyDown) {
      collector_.Press(KeyNameOfEvdevCode(event.code));
      // Each press starts the pause anew; releases do not, so it is measured from the last press.
      pause_.start();
    } else if (event.value == kKeyUp) {
      collector_.Release(KeyNameOfEvdevCode(event.code));
    }
    // Tested after each key event and not once per read, since one read can hold the end of a
    // swipe and the start of the next.
    if (SwipeComplete(expectation_, collector_.Keys())) EndSwipe();
  }
}

void SwipeListener::EndSwipe() {
  pause_.stop();
  if (collector_.Keys().isEmpty()) return;
  const QList<SwipeKey> keys = collector_.Keys();
  // Cleared before the sink runs, so that the next swipe starts empty whatever the sink does; keys
  // is a copy for that reason.
  collector_.Clear();
  swiped_(keys);
}
