/*
 * Tests a --device path step by step, and the first step that settles the matter returns: no path
 * given, nothing listed for it, then a listed device of the wrong kind.
 */
#include "cli/device_choice.h"

#include <QFileInfo>

#include "device/device_identity.h"
#include "device/hid_device_controller.h"

QString DeviceChoiceProblem(const HidDeviceController& controller, const QString& path) {
  if (path.isEmpty()) return {};
  const std::vector<HidDeviceInfo> devices = controller.Devices();
  // An empty list has two causes, told apart by the file system: an existing path is no attached
  // HID device, a missing one is no device at all.
  if (devices.empty())
    return QFileInfo::exists(path)
               ? QStringLiteral("%1 is not an attached HID device ('kardivo list' shows them)")
                     .arg(path)
               : QStringLiteral("%1: no such device ('kardivo list' shows the attached ones)")
                     .arg(path);
  const HidDeviceInfo& device = devices.front();
  const QString name = DeviceName(device);
  if (!LooksLikeReader(name, device.feature_report_length))
    return QStringLiteral(
               "%1 is not a USB Kardivo III (\"%2\", feature reports of %3 bytes; the reader's "
               "are 5 bytes)")
        .arg(path, name)
        .arg(device.feature_report_length);
  return {};
}
