#pragma once

#include <memory>
#include <vector>

class EmulatedReader;
class HidDeviceController;

// Whether a program lists the system's HID devices beside its emulated readers: not for the
// tool's runs on shortened waits (which a real reader would not follow), nor in tests.
enum class SystemDevices { Listed, Ignored };

// Gives a new controller the sources both programs list: the emulated readers, ahead of the rest
// in their order, then (when listed) the system's HID devices through hidapi, rescanned on udev's
// hotplug notices. The readers are not owned.
void AddDeviceSources(HidDeviceController& controller,
                      const std::vector<std::unique_ptr<EmulatedReader>>& readers,
                      SystemDevices system);
