#pragma once

#include <QString>

class HidDeviceController;

// Why the device that --device names cannot be used as the reader (it is not attached, or it is
// not a USB Kardivo III); empty when it can, or when no device was named. The controller lists
// only that device.
QString DeviceChoiceProblem(const HidDeviceController& controller, const QString& path);
