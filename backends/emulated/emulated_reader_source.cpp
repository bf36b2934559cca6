/*
 * Presents one emulated reader to the device list: a scan yields at most one entry, filled in from
 * a short-lived device that the reader creates. The reader is held through a QPointer, which turns
 * null when the reader is destroyed, so scanning, creating and watching each test it first.
 */
#include "backends/emulated/emulated_reader_source.h"

#include <utility>

EmulatedReaderSource::EmulatedReaderSource(EmulatedReader* reader, QString path)
    : reader_(reader), path_(std::move(path)) {}

std::vector<HidDeviceInfo> EmulatedReaderSource::Scan() {
  if (reader_ == nullptr || !reader_->IsPluggedIn()) return {};
  const std::unique_ptr<HidDevice> device = reader_->CreateDevice();
  HidDeviceInfo info;
  info.path = path_;
  info.product_name = device->ProductName();
  info.vendor_id = device->VendorID();
  info.product_id = device->ProductID();
  info.feature_report_length = device->FeatureReportByteLength();
  info.can_open = device->CanOpen();
  info.open_error = device->OpenError();
  return {info};
}

std::unique_ptr<HidDevice> EmulatedReaderSource::Create(const HidDeviceInfo&) {
  if (reader_ == nullptr || !reader_->IsPluggedIn()) return nullptr;
  return reader_->CreateDevice();
}

void EmulatedReaderSource::WatchChanges(std::function<void()> changed) {
  if (reader_ == nullptr) return;
  QObject::connect(reader_, &EmulatedReader::Unplugged, &watches_, changed);
  // The QPointer is already null when destroyed is emitted, so a rescan started by this notice
  // lists nothing.
  QObject::connect(reader_, &QObject::destroyed, &watches_, std::move(changed));
}

void ListEmulatedReader(HidDeviceController& controller, EmulatedReader& reader) {
  using Place = HidDeviceController::Place;
  // Counted before the source is added, hence the + 1: with two sources at the front the path is
  // "emulated:3".
  const QString path = QStringLiteral("emulated:%1").arg(controller.SourceCount(Place::Front) + 1);
  controller.AddSource(std::make_unique<EmulatedReaderSource>(&reader, path), Place::Front);
}
