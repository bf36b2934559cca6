#pragma once

#include "keys/sequence_texts.h"

// The sequence texts of the setup record's slots, for runs without the main window.
class SetupRecordTexts : public SequenceTexts {
 public:
  QString SlotText(int slot) const override;
};
