#include "virtual_reader/virtual_reader.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/hex_text.h"
#include "protocol/reader_frame.h"

namespace {

constexpr uint8_t kDescriptor[] = {
    0x06, 0x00, 0xFF,  // Usage Page (vendor 0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x04,        //   Report Count (4)
    0x09, 0x02,        //   Usage (2)
    0xB1, 0x02,        //   Feature (Data, Var, Abs)
    0xC0,              // End Collection
    // The keyboard that types the card: a boot keyboard's input report, no output report.
    0x05, 0x01,        // Usage Page (Generic Desktop)
    0x09, 0x06,        // Usage (Keyboard)
    0xA1, 0x01,        // Collection (Application)
    0x05, 0x07,        //   Usage Page (Keyboard)
    0x19, 0xE0,        //   Usage Minimum (Left Control)
    0x29, 0xE7,        //   Usage Maximum (Right GUI)
    0x15, 0x00,        //   Logical Minimum (0)
    0x25, 0x01,        //   Logical Maximum (1)
    0x75, 0x01,        //   Report Size (1)
    0x95, 0x08,        //   Report Count (8)
    0x81, 0x02,        //   Input (Data, Var, Abs): the modifiers
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x01,        //   Report Count (1)
    0x81, 0x01,        //   Input (Const): reserved
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x19, 0x00,        //   Usage Minimum (0)
    0x2A, 0xFF, 0x00,  //   Usage Maximum (255)
    0x95, 0x06,        //   Report Count (6)
    0x81, 0x00,        //   Input (Data, Array): the keys down
    0xC0,              // End Collection
};

}  // namespace

std::span<const uint8_t> VirtualReaderDescriptor() { return kDescriptor; }

QString DefaultVirtualReaderName() { return QStringLiteral("USB Kardivo III (virtual)"); }

VirtualReader::VirtualReader(UhidDevice& device, EmulatedReaderCore& core, TraceSink trace)
    : device_(device), core_(core), trace_(std::move(trace)) {}

bool VirtualReader::Handle(const uhid_event& event) {
  // Start, stop, open, close and output reports need no answer.
  if (event.type != UHID_SET_REPORT && event.type != UHID_GET_REPORT) return true;
  // An `unplug` fault takes its frame and goes away: the device goes with the next request, which
  // fails. Not earlier, so that the send of that frame still succeeds for the program.
  const bool gone = !core_.IsPluggedIn();
  const bool answered = event.type == UHID_SET_REPORT ? AnswerSetReport(event.u.set_report)
                                                      : AnswerGetReport(event.u.get_report);
  if (gone) {
    unplugged_ = true;
    device_.Destroy();
  }
  return answered;
}

bool VirtualReader::AnswerSetReport(const uhid_set_report_req& request) {
  const size_t length = std::min<size_t>(request.size, sizeof request.data);
  // The kernel hands over the report ID byte first, as the protocol counts the frame.
  const bool done = request.rtype == UHID_FEATURE_REPORT &&
                    core_.SetFeature(request.data, static_cast<int>(length));
  Trace("set", request.data, length, done);
  return device_.ReplyToSetReport(request.id, done);
}

bool VirtualReader::AnswerGetReport(const uhid_get_report_req& request) {
  // The kernel returns the reply as it is, so it starts with the report ID like the core's.
  std::array<uint8_t, kReaderReportLength> report{request.rnum};
  const bool done =
      request.rtype == UHID_FEATURE_REPORT && core_.GetFeature(report.data(), kReaderReportLength);
  Trace("get", report.data(), report.size(), done);
  return device_.ReplyToGetReport(request.id, report, done);
}

bool VirtualReader::Swipe(const QString& track2, QString* error) {
  const std::optional<std::vector<KeyboardReport>> reports =
      SwipeReports(core_.Memory(), track2, error);
  if (!reports) return false;
  key_reports_.insert(key_reports_.end(), reports->begin(), reports->end());
  return true;
}

bool VirtualReader::SendNextKeyReport() {
  if (key_reports_.empty()) return true;
  const KeyboardReport report = key_reports_.front();
  key_reports_.pop_front();
  return device_.SendInput(report);
}

void VirtualReader::Trace(const char* direction, const uint8_t* bytes, size_t length, bool done) {
  if (!trace_) return;
  trace_(QLatin1String(direction) + u' ' + HexBytes(bytes, static_cast<int>(length)) +
         (done ? QString() : QStringLiteral(" failed")));
}
