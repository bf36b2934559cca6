/*
 * Presents the emulated reader as a HID device. Device objects only forward their calls to an
 * EmulatedReaderCore, which they share with the EmulatedReader that made them. The core's unplug
 * notice comes back through the reader as a queued signal, and destroying the reader unplugs the
 * core for the devices still in use.
 */
#include "backends/emulated/emulated_reader.h"

#include <utility>

#include "backends/emulated/emulated_reader_core.h"

namespace {

class EmulatedReaderDevice : public HidDevice {
 public:
  explicit EmulatedReaderDevice(std::shared_ptr<EmulatedReaderCore> core)
      : core_(std::move(core)) {}

  QString ProductName() const override { return EmulatedReader::ProductName(); }
  uint16_t VendorID() const override { return EmulatedReader::kVendorId; }
  uint16_t ProductID() const override { return EmulatedReader::kProductId; }
  int FeatureReportByteLength() const override { return kReaderReportLength; }
  bool SetFeature(const uint8_t* buffer, int length) override {
    return core_->SetFeature(buffer, length);
  }
  bool GetFeature(uint8_t* buffer, int length) override {
    return core_->GetFeature(buffer, length);
  }
  bool IsPluggedIn() const override { return core_->IsPluggedIn(); }
  // Opening succeeds even after an unplug; the loss shows in IsPluggedIn and in the feature calls,
  // which then return false.
  bool CanOpen() const override { return true; }
  QString OpenError() const override { return {}; }

 private:
  // Shared ownership keeps the core alive for a device that outlasts its reader.
  std::shared_ptr<EmulatedReaderCore> core_;
};

}  // namespace

EmulatedReader::EmulatedReader(std::vector<EmulatedFault> faults, QObject* parent)
    : EmulatedReader(std::make_shared<EmulatedReaderCore>(std::move(faults)), parent) {}

EmulatedReader::EmulatedReader(std::shared_ptr<EmulatedReaderCore> core, QObject* parent)
    : QObject(parent), core_(std::move(core)) {
  // The fault may fire on another thread and inside a device call: queue the notice so that
  // whoever frees the device object in answer does so from the event loop.
  core_->SetUnplugNotice([this] {
    QMetaObject::invokeMethod(this, &EmulatedReader::Unplugged, Qt::QueuedConnection);
  });
}

// Remove also clears the notice, which holds a pointer to this object: a core kept alive by a
// device must not call it afterwards.
EmulatedReader::~EmulatedReader() { core_->Remove(); }

QString EmulatedReader::ProductName() { return QStringLiteral("USB Kardivo III (emulated)"); }

std::unique_ptr<HidDevice> EmulatedReader::CreateDevice() {
  return std::make_unique<EmulatedReaderDevice>(core_);
}

bool EmulatedReader::IsPluggedIn() const { return core_->IsPluggedIn(); }
