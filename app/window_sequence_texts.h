#pragma once

#include "keys/sequence_texts.h"

namespace Ui {
class TfrmSettings;
}

// The sequence slots as the main window shows them: the Track 2 labels and the hidden edits.
class WindowSequenceTexts : public SequenceTexts {
 public:
  explicit WindowSequenceTexts(Ui::TfrmSettings& controls) : controls_(controls) {}
  QString SlotText(int slot) const override;

 private:
  Ui::TfrmSettings& controls_;
};
