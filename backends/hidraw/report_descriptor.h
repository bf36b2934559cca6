#pragma once

#include <cstdint>
#include <span>

// Facts the device layer reads from a HID report descriptor. A damaged descriptor is read up to
// the first item that does not fit in it.

// Length in bytes of the longest feature report, plus one for the report ID byte (sent even by
// devices without numbered reports); 0 when the descriptor declares no feature report.
int FeatureReportByteLength(std::span<const uint8_t> descriptor);

// Whether the device numbers its reports, so that each input report starts with its report ID.
bool DeclaresReportIds(std::span<const uint8_t> descriptor);
