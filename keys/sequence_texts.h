#pragma once

#include <QString>

// Where the encoder reads the text of a sequence slot: the main window's controls in the desktop
// program, the setup record's slots in the command-line tool.
class SequenceTexts {
 public:
  virtual ~SequenceTexts() = default;
  virtual QString SlotText(int slot) const = 0;
};
