/*
 * Walks the items of a HID report descriptor to find the longest feature report and whether
 * reports are numbered. ForEachShortItem does the parsing and hands each item to a visitor; the
 * two public functions differ only in what their visitor collects. Nothing is kept between calls.
 */
#include "backends/hidraw/report_descriptor.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Short item prefix: bits 0-1 size code, bits 2-3 type, bits 4-7 tag.
constexpr uint8_t kLongItemPrefix = 0xFE;
constexpr int kTypeMain = 0;
constexpr int kTypeGlobal = 1;
constexpr int kTagFeature = 0xB;
constexpr int kTagReportSize = 0x7;
constexpr int kTagReportId = 0x8;
constexpr int kTagReportCount = 0x9;
constexpr int kTagPush = 0xA;
// The same number as kTagFeature: a tag means something only together with its item type.
constexpr int kTagPop = 0xB;

// hidraw moves at most 16 KiB per report; larger claims come from damaged descriptors.
constexpr uint64_t kMaxReportBits = uint64_t{8} * 16384;
constexpr size_t kMaxPushDepth = 32;

struct ShortItem {
  int type;
  int tag;
  uint32_t value;
};

// Calls visit(item) for each short item; long items are skipped.
template <typename Visit>
void ForEachShortItem(std::span<const uint8_t> descriptor, Visit visit) {
  size_t pos = 0;
  while (pos < descriptor.size()) {
    const size_t left = descriptor.size() - pos - 1;
    const uint8_t prefix = descriptor[pos];
    if (prefix == kLongItemPrefix) {
      // The first test keeps left - 2 from wrapping and the size byte within the descriptor. A
      // long item is prefix, size, tag and data, so a size of 5 moves pos by 8.
      if (left < 2 || left - 2 < descriptor[pos + 1]) return;
      pos += 3 + descriptor[pos + 1];
      continue;
    }
    // Size codes 0, 1, 2 and 3 stand for 0, 1, 2 and 4 bytes.
    const size_t size = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
    if (left < size) return;
    uint32_t value = 0;
    // The lowest byte comes first: 0x2C 0x01 gives 0x012C, which is 300.
    for (size_t i = 0; i < size; ++i) value |= uint32_t{descriptor[pos + 1 + i]} << (8 * i);
    visit(ShortItem{(prefix >> 2) & 0x3, prefix >> 4, value});
    pos += 1 + size;
  }
}

// The global items in force at a point of the descriptor; Push and Pop save and restore them as a
// whole.
struct GlobalState {
  uint32_t report_size = 0;
  uint32_t report_count = 0;
  uint8_t report_id = 0;
};

}  // namespace

int FeatureReportByteLength(std::span<const uint8_t> descriptor) {
  // One total per report ID, as several feature items can add to the same report; without an ID
  // they go to slot 0.
  std::array<uint64_t, 256> feature_bits{};
  GlobalState globals;
  std::vector<GlobalState> pushed;
  ForEachShortItem(descriptor, [&](const ShortItem& item) {
    if (item.type == kTypeMain && item.tag == kTagFeature) {
      const uint64_t bits = uint64_t{globals.report_size} * globals.report_count;
      uint64_t& total = feature_bits[globals.report_id];
      // Both terms are capped at 131072 bits, so the sum cannot wrap before it is capped again.
      total = std::min(kMaxReportBits, total + std::min(kMaxReportBits, bits));
      return;
    }
    if (item.type != kTypeGlobal) return;
    switch (item.tag) {
      case kTagReportSize:
        globals.report_size = item.value;
        break;
      case kTagReportCount:
        globals.report_count = item.value;
        break;
      case kTagReportId:
        // The cast keeps the ID below 256, the size of feature_bits.
        globals.report_id = static_cast<uint8_t>(item.value);
        break;
      case kTagPush:
        if (pushed.size() < kMaxPushDepth) pushed.push_back(globals);
        break;
      case kTagPop:
        if (!pushed.empty()) {
          globals = pushed.back();
          pushed.pop_back();
        }
        break;
      default:
        break;
    }
  });
  const uint64_t longest = *std::max_element(feature_bits.begin(), feature_bits.end());
  if (longest == 0) return 0;
  // Bits round up to whole bytes before the ID byte is added: 12 bits give 2 + 1 = 3.
  return static_cast<int>((longest + 7) / 8) + 1;
}

bool DeclaresReportIds(std::span<const uint8_t> descriptor) {
  bool numbered = false;
  ForEachShortItem(descriptor, [&numbered](const ShortItem& item) {
    if (item.type == kTypeGlobal && item.tag == kTagReportId) numbered = true;
  });
  return numbered;
}
