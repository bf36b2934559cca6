/*
 * Picks a run's waits and reader sources from the environment variable and the command line.
 * Without the variable, or for a command that runs on no reader, the real waits are returned
 * whatever the variable holds; a refusal carries null waits, so refusal must be looked at before
 * waits is used.
 */
#include "cli/scaled_waits.h"

#include <QtGlobal>

#include "protocol/timer_waits.h"
#include "startup/emulate_option.h"

namespace {

const char* const kWaitPercent = "KARDIVO_WAIT_PERCENT";

// The commands that run on a reader; the others meet no reader's waits.
bool RunsOnAReader(const QStringList& args) {
  static const QStringList kReaderCommands{QStringLiteral("program"), QStringLiteral("read"),
                                           QStringLiteral("verify")};
  return !args.isEmpty() && kReaderCommands.contains(args.front()) &&
         !args.contains(QStringLiteral("--help")) && !args.contains(QStringLiteral("-h"));
}

}  // namespace

RunWaits WaitsFromEnvironment(const QStringList& args) {
  if (!qEnvironmentVariableIsSet(kWaitPercent) || !RunsOnAReader(args))
    return {&RealWaits(), SystemDevices::Listed, {}};
  bool ok = false;
  const int percent = qEnvironmentVariableIntValue(kWaitPercent, &ok);
  if (!ok || percent < 1 || percent > 99)
    return {nullptr, {}, QStringLiteral("kardivo: KARDIVO_WAIT_PERCENT takes 1 to 99")};
  // A copy, as the call below may change its list and args is const.
  QStringList rest = args;
  if (TakeEmulateReaderOptions(rest).isEmpty())
    return {nullptr,
            {},
            QStringLiteral("kardivo: KARDIVO_WAIT_PERCENT shortens the reader's waits, which a "
                           "real reader does not follow: it is only taken with --emulate-reader "
                           "(no real reader is then used); unset it")};
  // Static, so that the returned pointer outlives this call; the first accepted percent then stays
  // for the process. At 10 percent a wait of 250 ms becomes 25 ms.
  static ScaledWaits scaled(RealWaits(), percent);
  return {&scaled, SystemDevices::Ignored, {}};
}
