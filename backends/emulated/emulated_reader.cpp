#include "backends/emulated/emulated_reader.h"

#include <utility>

namespace {

constexpr int kFeatureReportLength = 5;

class EmulatedReaderDevice : public HidDevice {
 public:
  explicit EmulatedReaderDevice(std::shared_ptr<EmulatedReaderCore> core)
      : core_(std::move(core)) {}

  QString ProductName() const override { return EmulatedReader::ProductName(); }
  uint16_t VendorID() const override { return EmulatedReader::kVendorId; }
  uint16_t ProductID() const override { return EmulatedReader::kProductId; }
  int FeatureReportByteLength() const override { return kFeatureReportLength; }
  bool SetFeature(const uint8_t* buffer, int length) override {
    return core_->SetFeature(buffer, length);
  }
  bool GetFeature(uint8_t* buffer, int length) override {
    return core_->GetFeature(buffer, length);
  }
  // The reader sends no input reports: there is nothing to deliver.
  void SetOnData(HidInputHandler) override {}
  bool IsPluggedIn() const override { return core_->IsPluggedIn(); }
  bool CanOpen() const override { return true; }
  QString OpenError() const override { return {}; }

 private:
  std::shared_ptr<EmulatedReaderCore> core_;
};

}  // namespace

EmulatedReader::EmulatedReader(std::vector<EmulatedFault> faults, QObject* parent)
    : QObject(parent), core_(std::make_shared<EmulatedReaderCore>(std::move(faults))) {
  // The fault may fire on another thread and inside a device call: queue the notice so that
  // whoever frees the device object in answer does so from the event loop.
  core_->SetUnplugNotice([this] {
    QMetaObject::invokeMethod(this, &EmulatedReader::Unplugged, Qt::QueuedConnection);
  });
}

EmulatedReader::~EmulatedReader() { core_->Remove(); }

QString EmulatedReader::ProductName() { return QStringLiteral("USB Kardivo III (emulated)"); }

std::unique_ptr<HidDevice> EmulatedReader::CreateDevice() {
  return std::make_unique<EmulatedReaderDevice>(core_);
}

bool EmulatedReader::IsPluggedIn() const { return core_->IsPluggedIn(); }

const T_reader_image& EmulatedReader::Memory() const {
  memory_snapshot_ = core_->Memory();
  return memory_snapshot_;
}

void EmulatedReader::SetMemory(const T_reader_image& memory) { core_->SetMemory(memory); }

const std::vector<std::array<uint8_t, 5>>& EmulatedReader::ReceivedFrames() const {
  frames_snapshot_ = core_->ReceivedFrames();
  return frames_snapshot_;
}

const std::vector<EmulatedReader::Frame>& EmulatedReader::Exchanges() const {
  exchanges_snapshot_ = core_->Exchanges();
  return exchanges_snapshot_;
}

int EmulatedReader::TransactionCount() const { return core_->TransactionCount(); }

bool EmulatedReader::HandleSetFeature(const uint8_t* buffer, int length) {
  return core_->SetFeature(buffer, length);
}

bool EmulatedReader::HandleGetFeature(uint8_t* buffer, int length) {
  return core_->GetFeature(buffer, length);
}
