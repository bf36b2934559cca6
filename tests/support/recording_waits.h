#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "protocol/waits.h"

// Waits that return at once, writing the lengths asked for into the shared log: "wait 100" for a
// timed wait, "settle 800" for one that ends early when the program is closing.
class RecordingWaits : public Waits {
 public:
  explicit RecordingWaits(QStringList& log) : log_(log) {}
  void TimedWait(int milliseconds) override {
    log_ << QStringLiteral("wait %1").arg(milliseconds);
    ++count_;
    if (on_wait) on_wait(count_);
  }
  void WaitUnlessClosing(int milliseconds, const bool& /*f_do_close_app*/) override {
    log_ << QStringLiteral("settle %1").arg(milliseconds);
    if (on_settle) on_settle();
  }
  // Runs during the n-th TimedWait, counted from 1, as an event handler would.
  std::function<void(int n)> on_wait;
  // Runs during the settle pause.
  std::function<void()> on_settle;

 private:
  QStringList& log_;
  int count_ = 0;
};
