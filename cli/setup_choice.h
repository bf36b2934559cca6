#pragma once

#include "cli/command.h"

class ReaderProgramming;

// A command that works with one setup: a setup file (the defaults without one) and, with
// --fixed N, fixed setup N instead of the custom setup.
class SetupCommand : public Command {
 public:
  explicit SetupCommand(CommandSpec spec);

 protected:
  // Loads the chosen setup into the setup record and sets the custom-mode flag and the
  // fixed-setup number; the exit status when the choice is refused (the reason told).
  int LoadSetupChoice();
  // The item index of the chosen fixed setup, -1 for the custom setup.
  int FixedItemIndex() const { return fixed_item_index_; }
  // Reads the reader's memory and compares it with the image just built; tells the differences.
  int CompareReaderWithImage(ReaderProgramming& programming);

 private:
  int fixed_item_index_ = -1;
};
