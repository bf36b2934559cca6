/*
 * Names a device by its product string or, failing that, by its IDs, and recognises a reader by
 * that name and its report length. Listed devices and device objects go through the same overload,
 * so both get the same wording.
 */
#include "device/device_identity.h"

#include "core/hex_text.h"
#include "device/hid_device.h"
#include "device/hid_device_info.h"

QString DeviceName(const QString& product_name, uint16_t vendor_id, uint16_t product_id) {
  if (!product_name.isEmpty()) return product_name;
  return QStringLiteral("Device VID=%1 PID=%2").arg(HexWord(vendor_id), HexWord(product_id));
}

QString DeviceName(const HidDeviceInfo& device) {
  return DeviceName(device.product_name, device.vendor_id, device.product_id);
}

QString DeviceName(const HidDevice& device) {
  return DeviceName(device.ProductName(), device.VendorID(), device.ProductID());
}

bool LooksLikeReader(const QString& display_name, int feature_report_length) {
  // A device listed under its IDs fails the name test even when its length fits.
  return feature_report_length == kReaderFeatureReportLength &&
         display_name.contains(QLatin1String("Kardivo II"), Qt::CaseSensitive);
}
