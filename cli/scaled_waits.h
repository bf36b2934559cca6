#pragma once

#include <QString>
#include <QStringList>

#include "protocol/waits.h"
#include "startup/device_sources.h"

// The program's waits shortened to a share of their length, so that the worker processes of a
// batch's tests do not take the protocol's real seconds; the waits still block in the event
// loop, in the same order.
class ScaledWaits : public Waits {
 public:
  ScaledWaits(Waits& waits, int percent) : waits_(waits), percent_(percent) {}
  void TimedWait(int milliseconds) override { waits_.TimedWait(Scaled(milliseconds)); }
  void WaitUnlessClosing(int milliseconds, const bool& f_do_close_app) override {
    waits_.WaitUnlessClosing(Scaled(milliseconds), f_do_close_app);
  }

 private:
  int Scaled(int milliseconds) const { return milliseconds * percent_ / 100; }

  Waits& waits_;
  const int percent_;
};

// The waits of a run and the readers it may meet. KARDIVO_WAIT_PERCENT (1 to 99) shortens the
// waits, which a real reader would not follow: it is taken only for runs on emulated readers,
// and the system's readers are then left out. Otherwise refusal tells why the run is refused.
struct RunWaits {
  Waits* waits = nullptr;
  SystemDevices system_devices = SystemDevices::Listed;
  QString refusal;
};

// args are the tool's arguments, the command first.
RunWaits WaitsFromEnvironment(const QStringList& args);
