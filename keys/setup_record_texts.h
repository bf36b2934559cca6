#pragma once

#include "keys/sequence_texts.h"
#include "setup/records.h"

// The sequence texts of a setup record's slots, for runs without the main window.
class SetupRecordTexts : public SequenceTexts {
 public:
  // The record outlives this object.
  explicit SetupRecordTexts(const T_setup_data& setup_data) : setup_data_(setup_data) {}
  QString SlotText(int slot) const override;

 private:
  const T_setup_data& setup_data_;
};
