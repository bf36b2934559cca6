// Any value of --emulate-reader: either refused with a reason, or a list of faults whose
// transaction numbers were written as plain digits and which, written out again, read the same.
#include <QStringList>

#include "backends/emulated/emulated_fault.h"
#include "fuzz/fuzz_check.h"
#include "startup/emulate_option.h"

namespace {

const char* const kKindNames[] = {"noreply", "crc",  "verify", "sendfail",
                                  "unplug",  "slow", "forget"};

bool AllDigitsAfterAt(const QString& text) {
  for (const QString& item : text.split(u',')) {
    const QString number = item.mid(item.indexOf(u'@') + 1).trimmed();
    if (number.isEmpty()) return false;
    for (const QChar c : number) {
      if (c < u'0' || c > u'9') return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  QString error;
  const auto faults = ParseEmulatedFaults(text, &error);
  FUZZ_CHECK(faults.has_value() == error.isEmpty());
  if (!faults) return 0;
  FUZZ_CHECK(text.trimmed().isEmpty() || AllDigitsAfterAt(text));

  QStringList written;
  for (const EmulatedFault& fault : *faults) {
    FUZZ_CHECK(fault.transaction >= 0);
    written << QStringLiteral("%1@%2").arg(kKindNames[int(fault.kind)]).arg(fault.transaction);
  }
  FUZZ_CHECK(ParseEmulatedFaults(written.join(u','), nullptr) == faults);

  // The switch in an argument list is taken out with its value, whatever stands around it.
  QStringList args = {QStringLiteral("program"), QStringLiteral("--emulate-reader=") + text,
                      QStringLiteral("--emulate-reader"), QStringLiteral("--"),
                      QStringLiteral("--emulate-reader")};
  FUZZ_CHECK(TakeEmulateReaderOptions(args) == (QStringList{text, QString()}));
  FUZZ_CHECK(args == (QStringList{"program", "--", "--emulate-reader"}));
  return 0;
}
