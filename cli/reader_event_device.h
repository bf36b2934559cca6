#pragma once

#include <sys/types.h>
#include <QString>

// The keyboard event device of the same HID device as a hidraw node: the reader types the card
// through it. Found in sysfs, which the kernel alone writes: the hidraw node's HID device, then
// the event nodes of its input devices.
struct ReaderEventDevice {
  QString path;  // "/dev/input/event5"
  dev_t number = 0;
};

// The event device of `hidraw_node` ("/dev/hidraw3"); empty path, with *error set, when that
// HID device has none. `sysfs` is the root of sysfs (another folder in tests).
ReaderEventDevice EventDeviceOfHidraw(const QString& hidraw_node, QString* error,
                                      const QString& sysfs = QStringLiteral("/sys"));

// Opens the event device for reading without following a link, and only when it is the
// character device that sysfs names; -1, with *error set, otherwise.
int OpenEventDevice(const ReaderEventDevice& device, QString* error);
