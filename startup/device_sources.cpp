/*
 * Registers the emulated readers in the order of the vector, then at most one hidapi source. The
 * controller is given references to readers that the caller goes on owning.
 */
#include "startup/device_sources.h"

#include "backends/emulated/emulated_reader.h"
#include "backends/emulated/emulated_reader_source.h"
#include "backends/hidraw/hidapi_device_source.h"
#include "device/hid_device_controller.h"

void AddDeviceSources(HidDeviceController& controller,
                      const std::vector<std::unique_ptr<EmulatedReader>>& readers,
                      SystemDevices system) {
  for (const auto& reader : readers) ListEmulatedReader(controller, *reader);
  if (system == SystemDevices::Listed) controller.AddSource(std::make_unique<HidapiDeviceSource>());
}
