#pragma once

#include <optional>

#include "cli/command.h"
#include "protocol/reader_memory_comparison.h"

class ReaderProgramming;

// A command that works with one setup: a setup file (the defaults without one) and, with
// --fixed N, fixed setup N instead of the custom setup.
class SetupCommand : public Command {
 public:
  // With file_operand false, the setup file comes by an option of the command's own.
  explicit SetupCommand(CommandSpec spec, bool file_operand = true);

 protected:
  // Loads the chosen setup into the setup record; the exit status when the choice is refused (the
  // reason told).
  int LoadSetupChoice() { return LoadSetupChoice(Operands()); }
  // The same with the setup file (at most one) given.
  int LoadSetupChoice(const QStringList& files);
  // The item index of the chosen fixed setup, -1 for the custom setup.
  int FixedItemIndex() const { return fixed_item_index_; }
  // Whether the custom setup was chosen rather than a fixed one.
  bool CustomMode() const { return fixed_item_index_ < 0; }
  // The fixed-setup number of the choice: 0 for the custom setup.
  uint8_t FixedSetupNumber() const { return static_cast<uint8_t>(fixed_item_index_ + 1); }
  // Reads the reader's memory and compares it with the image just built; tells the differences.
  int CompareReaderWithImage(ReaderProgramming& programming);
  // The same with the image given.
  int CompareReaderWith(ReaderProgramming& programming, const T_reader_image& image);
  // How the memory read differed from the image (the image first); none before a whole read.
  const std::optional<ReaderMemoryComparison>& LastComparison() const { return comparison_; }

 private:
  // Tells whether the memory read is the image, or where it differs.
  int Compare(const T_reader_image& image, const T_reader_image& read);

  int fixed_item_index_ = -1;
  std::optional<ReaderMemoryComparison> comparison_;
};
