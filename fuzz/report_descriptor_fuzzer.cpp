// Any report descriptor a device may hand over: read without a fault, and the feature report
// length it gives stays within what hidraw can carry (16 KiB and the report ID byte).
#include <span>

#include "backends/hidraw/report_descriptor.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> descriptor(data, size);
  const int length = FeatureReportByteLength(descriptor);
  FUZZ_CHECK(length >= 0 && length <= 16384 + 1);
  FUZZ_CHECK(length != 1);  // a declared report has at least one bit
  const bool numbered = DeclaresReportIds(descriptor);
  if (size == 0) FUZZ_CHECK(length == 0 && !numbered);
  return 0;
}
