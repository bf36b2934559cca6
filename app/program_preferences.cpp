/*
 * Reads and writes one yes-or-no preference through the shared preference store, both under the
 * same key.
 */
#include "app/program_preferences.h"

#include "setup/preferences.h"

namespace {

const QString kKeepPreviousKey = QStringLiteral("backup/keep_previous");

}  // namespace

bool KeepPreviousSetupPreference() { return Preference(kKeepPreviousKey, false).toBool(); }

QString StoreKeepPreviousSetupPreference(bool keep) {
  return StorePreference(kKeepPreviousKey, keep);
}
