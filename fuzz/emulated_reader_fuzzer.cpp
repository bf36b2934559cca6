// The emulated reader's core under any faults and any reports: a report read back is the frame
// still being worked on or an answer whose check byte differs from the frame's, the memory
// changes only by confirmed writes, and nothing is taken once the reader is gone.
#include <optional>

#include "backends/emulated/emulated_reader_core.h"
#include "fuzz/fuzz_check.h"

namespace {

using Kind = EmulatedFault::Kind;

constexpr int kKinds = 7;

// Reads the input from the front; zeros once it is used up.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  bool Done() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

bool Has(const std::vector<EmulatedFault>& faults, int transaction, Kind kind) {
  for (const EmulatedFault& fault : faults) {
    if (fault.transaction == transaction && fault.kind == kind) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input(data, size);
  std::vector<EmulatedFault> faults;
  for (int count = input.Next() % 8; count > 0; --count)
    faults.push_back({Kind(input.Next() % kKinds), input.Next() % 16});
  EmulatedReaderCore reader(faults);

  T_reader_image memory{};
  std::optional<ReaderReport> last_frame;
  bool gone = false;
  while (!input.Done()) {
    const uint8_t operation = input.Next();
    ReaderReport buffer{};
    for (uint8_t& byte : buffer) byte = input.Next();
    // Most frames well formed, so that the reader's commands are reached.
    if (operation & 0x10) buffer[0] = 0;
    if (operation & 0x20) buffer[4] = buffer[1] ^ buffer[2] ^ buffer[3];
    const int length = (operation & 0x40) ? 5 : input.Next() % 8;
    switch (operation % 3) {
      case 0: {
        const int transaction = reader.TransactionCount();
        const bool taken = reader.SetFeature(buffer.data(), length);
        if (gone || length != 5 || buffer[0] != 0) FUZZ_CHECK(!taken);
        if (!taken) break;
        last_frame = buffer;
        const bool write = buffer[1] == 'W' && buffer[2] < kReaderMemorySize &&
                           buffer[4] == (buffer[1] ^ buffer[2] ^ buffer[3]);
        const bool faulty =
            Has(faults, transaction, Kind::Crc) || Has(faults, transaction, Kind::Verify) ||
            Has(faults, transaction, Kind::Forget) || Has(faults, transaction, Kind::Unplug);
        if (write && !faulty) memory[buffer[2]] = buffer[3];
        if (Has(faults, transaction, Kind::Unplug)) gone = true;
        break;
      }
      case 1: {
        const bool read = reader.GetFeature(buffer.data(), length);
        if (gone || length < 5 || buffer[0] != 0) FUZZ_CHECK(!read);
        if (!read || !last_frame) break;
        FUZZ_CHECK(buffer == *last_frame ||
                   (buffer[0] == 0 && buffer[4] == uint8_t(~(*last_frame)[4])));
        break;
      }
      default:
        if (input.Next() % 16 == 0) {
          reader.Remove();
          gone = true;
        }
        break;
    }
    FUZZ_CHECK(reader.IsPluggedIn() == !gone);
    FUZZ_CHECK(reader.Memory() == memory);
  }
  return 0;
}
