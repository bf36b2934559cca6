/*
 * Looks up a slot's text in the record; slots out of range read as empty.
 */
#include "keys/setup_record_texts.h"

#include "setup/short_string.h"

QString SetupRecordTexts::SlotText(int slot) const {
  if (slot < 0 || slot >= kSequenceSlotCount) return {};
  return ShortStrToString(setup_data_.sequences[slot].text);
}
