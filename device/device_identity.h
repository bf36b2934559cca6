#pragma once

#include <QString>
#include <cstdint>

class HidDevice;
struct HidDeviceInfo;

// The name a device is listed under: its product name, or "Device VID=04D8 PID=0001" when it has
// none.
QString DeviceName(const QString& product_name, uint16_t vendor_id, uint16_t product_id);
QString DeviceName(const HidDeviceInfo& device);
QString DeviceName(const HidDevice& device);

// The reader sends and takes feature reports of 5 bytes: the report ID and a 4-byte frame.
inline constexpr int kReaderFeatureReportLength = 5;

// The reader's feature reports have the reader's length and its name contains "Kardivo II" (so
// "Kardivo III" passes).
bool LooksLikeReader(const QString& display_name, int feature_report_length);
