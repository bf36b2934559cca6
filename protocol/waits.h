#pragma once

// The timed waits of reader transactions. Every wait blocks in a nested event loop (other
// handlers run meanwhile) and never spins; tests replace the seam to see the lengths asked for.
class Waits {
 public:
  virtual ~Waits() = default;
  // Timer1 started with the interval; returns when its event has switched it off.
  virtual void TimedWait(int milliseconds) = 0;
  // As TimedWait, but also returns as soon as f_do_close_app is set.
  virtual void WaitUnlessClosing(int milliseconds, const bool& f_do_close_app) = 0;
};
