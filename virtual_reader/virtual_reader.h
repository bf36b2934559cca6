#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>

#include "backends/emulated/emulated_reader_core.h"
#include "virtual_reader/reader_swipe.h"
#include "virtual_reader/uhid_device.h"

// The reader's report descriptor, no report IDs: one vendor feature report of 4 data bytes, and
// the keyboard's input report of 8 bytes that types the card.
std::span<const uint8_t> VirtualReaderDescriptor();
QString DefaultVirtualReaderName();  // "USB Kardivo III (virtual)"

// Answers the kernel's feature-report requests for a uhid device with the emulated reader's
// protocol core, so a program talking to the hidraw node meets the same reader as the one behind
// --emulate-reader.
class VirtualReader {
 public:
  // Told of each exchange as "set 00 57 00 00 57" / "get ...", " failed" added when refused: the
  // lines of `kardivo program --trace`, so both sides can be compared.
  using TraceSink = std::function<void(const QString& line)>;

  VirtualReader(UhidDevice& device, EmulatedReaderCore& core, TraceSink trace = {});

  // Answers one event; false when the answer could not be given to the kernel.
  bool Handle(const uhid_event& event);
  // A keyboard sends one report per poll of its interrupt endpoint; so does the reader, so that
  // a program reading the keys is not flooded.
  static constexpr int kKeyReportIntervalMs = 10;
  // Queues the key reports of a card with the Track 2 characters given, as the memory says
  // (reader_swipe.h); false, with *error set, when the card is refused.
  bool Swipe(const QString& track2, QString* error);
  bool HasKeyReports() const { return !key_reports_.empty(); }
  // Gives the kernel the next key report; false when it did not take it.
  bool SendNextKeyReport();
  // An `unplug` fault fired and the device has been taken away.
  bool Unplugged() const { return unplugged_; }

 private:
  bool AnswerSetReport(const uhid_set_report_req& request);
  bool AnswerGetReport(const uhid_get_report_req& request);
  void Trace(const char* direction, const uint8_t* bytes, size_t length, bool done);

  UhidDevice& device_;
  EmulatedReaderCore& core_;
  TraceSink trace_;
  bool unplugged_ = false;
  std::deque<KeyboardReport> key_reports_;
};
