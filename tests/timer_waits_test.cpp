/*
 * Checks that the waits block in a Qt event loop, so other handlers run while hardly any processor
 * time is spent, and that a close request cuts short those waits that watch for one. One-shot
 * timers play the handlers; the close flag is shared by reference, so a change made during a wait
 * is seen.
 */
#include "protocol/timer_waits.h"
#include "tests/support/thread_cpu_time.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "protocol/transactions.h"
#include "tests/support/state_fixture.h"

namespace {

class TimerWaitsTest : public StateFixture {
 protected:
  bool& Closing() { return f_do_close_app; }
  bool f_do_close_app = false;
  TimerWaits waits;
  QElapsedTimer wall;
};

TEST_F(TimerWaitsTest, TimedWaitLastsItsLengthRunsOtherHandlersAndLeavesTheProcessorIdle) {
  bool handler_ran = false;
  QTimer::singleShot(10, [&] {
    handler_ran = true;
    Closing() = true;  // a timed wait does not look at it
  });
  wall.start();
  const double cpu_start = ThreadCpuMilliseconds();
  waits.TimedWait(200);
  const double cpu_ms = ThreadCpuMilliseconds() - cpu_start;
  const qint64 wall_ms = wall.elapsed();

  EXPECT_TRUE(handler_ran);
  EXPECT_GE(wall_ms, 200);
  EXPECT_FALSE(waits.Timer1().isActive());
  // A blocking wait costs well under a millisecond; a spinning one takes its whole share of a
  // processor, tens of milliseconds here even on a busy machine.
  EXPECT_LT(cpu_ms, 20.0) << "wall " << wall_ms << " ms";
}

TEST_F(TimerWaitsTest, WaitUnlessClosingEndsWhenAHandlerAsksToClose) {
  // The request comes after 20 ms of a wait of 800, so the bound of 600 leaves a busy machine room
  // and still rules out a full wait.
  QTimer::singleShot(20, [this] { Closing() = true; });
  wall.start();
  waits.WaitUnlessClosing(800, f_do_close_app);
  EXPECT_TRUE(Closing());
  EXPECT_LT(wall.elapsed(), 600);
}

TEST_F(TimerWaitsTest, WaitUnlessClosingReturnsAtOnceWhenAlreadyClosing) {
  Closing() = true;
  bool handler_ran = false;
  // A zero timer fires as soon as an event loop runs, so its silence proves that the wait returned
  // without entering one.
  QTimer::singleShot(0, [&handler_ran] { handler_ran = true; });
  waits.WaitUnlessClosing(800, f_do_close_app);
  EXPECT_FALSE(handler_ran);
}

TEST_F(TimerWaitsTest, TheSettlePauseEndsAtOnceWhenTheLinksAbortIsRequested) {
  ReaderLink link{ui, waits};
  link.f_do_close_app = true;
  bool handler_ran = false;
  QTimer::singleShot(0, [&handler_ran] { handler_ran = true; });
  wall.start();
  WaitSettle(link);
  EXPECT_FALSE(handler_ran);
  EXPECT_LT(wall.elapsed(), 600);
}

TEST_F(TimerWaitsTest, Timer1TimerSwitchesTheTimerOff) {
  waits.Timer1().start(1000);
  waits.Timer1Timer();
  EXPECT_FALSE(waits.Timer1().isActive());
}

}  // namespace
