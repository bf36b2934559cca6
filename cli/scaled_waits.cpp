#include "cli/scaled_waits.h"

#include <QtGlobal>

#include "reader/timer_waits.h"

Waits& WaitsFromEnvironment() {
  bool ok = false;
  const int percent = qEnvironmentVariableIntValue("KARDIVO_WAIT_PERCENT", &ok);
  if (!ok || percent < 1 || percent > 99) return RealWaits();
  static ScaledWaits scaled(RealWaits(), percent);
  return scaled;
}
