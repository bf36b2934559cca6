#include "keys/setup_record_texts.h"

#include "setup/program_state.h"
#include "setup/short_string.h"

QString SetupRecordTexts::SlotText(int slot) const {
  if (slot < 0 || slot >= kSequenceSlotCount) return {};
  return ShortStrToString(State().setup_data.sequences[slot].text);
}
