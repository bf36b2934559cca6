#pragma once

#include "reader/waits.h"

// The program's waits shortened to a share of their length. Only tests set
// KARDIVO_WAIT_PERCENT, so that the worker processes of a batch do not take the protocol's
// real seconds; the waits still block in the event loop, in the same order.
class ScaledWaits : public Waits {
 public:
  ScaledWaits(Waits& waits, int percent) : waits_(waits), percent_(percent) {}
  void TimedWait(int milliseconds) override { waits_.TimedWait(Scaled(milliseconds)); }
  void WaitUnlessClosing(int milliseconds) override {
    waits_.WaitUnlessClosing(Scaled(milliseconds));
  }

 private:
  int Scaled(int milliseconds) const { return milliseconds * percent_ / 100; }

  Waits& waits_;
  const int percent_;
};

// The program's own waits, or ScaledWaits over them when KARDIVO_WAIT_PERCENT (1 to 99) is set.
Waits& WaitsFromEnvironment();
