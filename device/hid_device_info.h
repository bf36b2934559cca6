#pragma once

#include <QMetaType>
#include <QString>
#include <cstdint>

// What the device list knows of one attached HID device without opening it.
struct HidDeviceInfo {
  // Tells devices apart while attached: the hidraw node, or a name of our own for emulated ones.
  QString path;
  QString product_name;
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  // Longest feature report in bytes, report ID byte included; 0 when there is none.
  int feature_report_length = 0;
  // Whether each input report starts with its report ID.
  bool numbered_reports = false;
  bool can_open = true;
  // Why this user may not open the device, and how to mend that; empty when they may.
  QString open_error;

  // The same device as far as the list is concerned (whether it may be opened can change).
  bool SameDevice(const HidDeviceInfo& other) const {
    return path == other.path && product_name == other.product_name &&
           vendor_id == other.vendor_id && product_id == other.product_id &&
           feature_report_length == other.feature_report_length;
  }
};

Q_DECLARE_METATYPE(HidDeviceInfo)
