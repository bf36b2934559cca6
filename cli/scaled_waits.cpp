#include "cli/scaled_waits.h"

#include <QtGlobal>

#include "reader/timer_waits.h"
#include "setup/program_state.h"

void ScaleWaitsFromEnvironment() {
  bool ok = false;
  const int percent = qEnvironmentVariableIntValue("KARDIVO_WAIT_PERCENT", &ok);
  if (!ok || percent < 1 || percent > 99) return;
  static ScaledWaits scaled(ActiveWaits(), percent);
  State().waits = &scaled;
}
