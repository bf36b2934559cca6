#include <gtest/gtest.h>

#include <vector>

#include "backends/hidraw/report_descriptor.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The reader's descriptor: a vendor page, one 4-byte feature report without a report ID, and an
// 8-byte input report.
const Bytes kReaderDescriptor = {
    0x06, 0x00, 0xFF,  // Usage Page (vendor 0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x08,        //   Report Count (8)
    0x09, 0x02,        //   Usage (2)
    0x81, 0x02,        //   Input (Data, Var, Abs)
    0x95, 0x04,        //   Report Count (4)
    0x09, 0x03,        //   Usage (3)
    0xB1, 0x02,        //   Feature (Data, Var, Abs)
    0xC0,              // End Collection
};

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct Case {
  const char* what;
  Bytes descriptor;
  int feature_length;
  bool report_ids;
};

class ReportDescriptorTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReportDescriptorTest, LongestFeatureReportAndReportIds) {
  const Case& c = GetParam();
  EXPECT_EQ(FeatureReportByteLength(c.descriptor), c.feature_length) << c.what;
  EXPECT_EQ(DeclaresReportIds(c.descriptor), c.report_ids) << c.what;
}

// Report ID 1: 2 x 16 bits and 3 bits of padding (5 bytes); report ID 2: 9 x 8 bits (9 bytes).
const Bytes kTwoNumberedFeatures = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,                                            //
    0x85, 0x01, 0x75, 0x10, 0x95, 0x02, 0xB1, 0x02, 0x75, 0x01, 0x95, 0x03, 0xB1, 0x03,  //
    0x85, 0x02, 0x75, 0x08, 0x95, 0x09, 0xB1, 0x02,                                      //
    0xC0,
};

// A keyboard: input and output reports only.
const Bytes kKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00,
    0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x05, 0x75, 0x01, 0x05, 0x08,
    0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x03, 0xC0,
};

INSTANTIATE_TEST_SUITE_P(
    Descriptors, ReportDescriptorTest,
    ::testing::Values(
        Case{"the reader: 4 data bytes and the report ID byte", kReaderDescriptor, 5, false},
        Case{"numbered reports: the longest wins, bits rounded up to bytes", kTwoNumberedFeatures,
             10, true},
        Case{"several unnumbered feature items add up",
             {0x75, 0x08, 0x95, 0x02, 0xB1, 0x02, 0x95, 0x03, 0xB1, 0x02},
             6,
             false},
        Case{"11 bits make 2 bytes", {0x75, 0x0B, 0x95, 0x01, 0xB1, 0x02}, 3, false},
        Case{"no feature report", kKeyboard, 0, false},
        Case{"a feature item of no bits", {0x75, 0x08, 0x95, 0x00, 0xB1, 0x02}, 0, false},
        Case{"empty", {}, 0, false},
        Case{"4-byte item values",
             {0x77, 0x08, 0x00, 0x00, 0x00, 0x97, 0x04, 0x00, 0x00, 0x00, 0xB3, 0x02, 0, 0, 0},
             5,
             false},
        Case{"push and pop keep the report ID and sizes",
             {0x85, 0x01, 0x75, 0x08, 0x95, 0x04, 0xA4, 0x85, 0x02, 0x95, 0x10, 0xB1, 0x02, 0xB4,
              0xB1, 0x02},
             17,
             true},
        Case{"pop without push is ignored", {0xB4, 0x75, 0x08, 0x95, 0x04, 0xB1, 0x02}, 5, false},
        Case{"a long item is skipped whole",
             Joined({{0xFE, 0x03, 0x10, 0xB1, 0x02, 0x85}, kReaderDescriptor}), 5, false},
        Case{"cut inside the last item: the items before it count (4 + 32 data bytes)",
             Joined({kReaderDescriptor, {0x75, 0x08, 0x95, 0x20, 0xB1, 0x02, 0x95}}), 37, false},
        Case{"cut inside an item's data", Joined({kReaderDescriptor, {0x26, 0xFF}}), 5, false},
        Case{"cut inside a long item", Joined({kReaderDescriptor, {0xFE, 0x40, 0x10, 0x01}}), 5,
             false},
        Case{"long item header cut", Joined({kReaderDescriptor, {0xFE, 0x40}}), 5, false},
        Case{"the feature item cut off", {0x75, 0x08, 0x95, 0x04, 0xB2, 0x02}, 0, false},
        Case{"absurd sizes are capped",
             {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0xB1, 0x02, 0xB1, 0x02},
             16385,
             false}));

TEST(ReportDescriptorDamageTest, EveryPrefixAndEveryByteValueIsSafe) {
  // Each cut of a real descriptor, and each byte of it replaced by each value, parses without
  // reading past the end (the sanitizer build checks) and gives no more than the cap.
  const Bytes source = kTwoNumberedFeatures;
  for (size_t size = 0; size <= source.size(); ++size) {
    const Bytes cut(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(size));
    const int length = FeatureReportByteLength(cut);
    EXPECT_GE(length, 0);
    EXPECT_LE(length, 10);
  }
  for (size_t pos = 0; pos < source.size(); ++pos) {
    for (int value = 0; value < 256; ++value) {
      Bytes damaged = source;
      damaged[pos] = static_cast<uint8_t>(value);
      const int length = FeatureReportByteLength(Bytes(damaged.begin(), damaged.end()));
      EXPECT_GE(length, 0);
      EXPECT_LE(length, 16385);
    }
  }
}

}  // namespace
