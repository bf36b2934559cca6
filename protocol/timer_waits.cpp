#include "protocol/timer_waits.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

TimerWaits::TimerWaits(QObject* parent) : QObject(parent) {
  timer1_.setSingleShot(true);
  // A coarse timer may fire a little early; the reader's waits must last their full length.
  timer1_.setTimerType(Qt::PreciseTimer);
  connect(&timer1_, &QTimer::timeout, this, &TimerWaits::Timer1Timer);
}

void TimerWaits::Timer1Timer() { timer1_.stop(); }

void TimerWaits::StartTimer1(int milliseconds) {
  timer1_.stop();
  timer1_.setInterval(milliseconds);
  timer1_.start();
}

// WaitForMoreEvents sleeps in the event dispatcher until something arrives, at the latest
// Timer1's own event, so neither loop spins.
void TimerWaits::TimedWait(int milliseconds) {
  StartTimer1(milliseconds);
  while (timer1_.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TimerWaits::WaitUnlessClosing(int milliseconds, const bool& f_do_close_app) {
  StartTimer1(milliseconds);
  while (!f_do_close_app && timer1_.isActive())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

Waits& RealWaits() {
  static QPointer<TimerWaits> instance;
  if (!instance) instance = new TimerWaits(QCoreApplication::instance());
  return *instance;
}
