/*
 * Turns three signals of a controller into one list of short strings, which a test can compare
 * with the order it expects.
 */
#pragma once

#include <QObject>
#include <QStringList>
#include <utility>

#include "device/device_identity.h"
#include "device/hid_device_controller.h"
#include "device/hid_device_info.h"

// The controller's events in the order raised: "-name" removal, "+name" arrival, "change".
class EventLog {
 public:
  // The connections capture this log without a context object, so it must outlive the controller's
  // last signal.
  explicit EventLog(HidDeviceController& controller) {
    QObject::connect(&controller, &HidDeviceController::Removal,
                     [this](const HidDeviceInfo& d) { events << u'-' + DeviceName(d); });
    QObject::connect(&controller, &HidDeviceController::Arrival,
                     [this](const HidDeviceInfo& d) { events << u'+' + DeviceName(d); });
    QObject::connect(&controller, &HidDeviceController::DeviceChange,
                     [this] { events << QStringLiteral("change"); });
  }
  // Empties the log as it returns it, so the next call gives just what came later.
  QStringList Take() { return std::exchange(events, {}); }
  QStringList events;
};
