#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// The sysfs and /dev side of one hidraw device, named by its node (/dev/hidrawN).

// The device's HID report descriptor from sysfs (readable by everyone, no open needed); empty
// when it cannot be read.
std::vector<uint8_t> ReadReportDescriptor(const QString& node);

// Whether this user may open the node for reading and writing; 0, else the errno that says why
// not. Asks permission only: the device is not opened.
int CheckNodeAccess(const QString& node);

// Opens the node for reading and writing, then closes it; 0, else the errno that says why it
// cannot be opened. Nothing is asked of the device.
int CheckNodeOpens(const QString& node);

// Opens the node and asks for its report descriptor size, as hidapi's open does, then closes it;
// 0, else the errno of the step that failed. hidapi 0.13 frees its device object and then writes
// to it when that question fails, so it is asked here first.
int ProbeHidrawNode(const QString& node);

// What to tell the user when opening the node failed with the errno.
QString NodeOpenErrorText(const QString& node, int error_number);
