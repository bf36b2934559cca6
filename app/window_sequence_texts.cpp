/*
 * Maps slots 0 to 5 to the window's controls, the preambles of the three tracks first and then
 * their postambles. A slot is the track less 1, plus 3 for a postamble: Track 2's postamble is 2 -
 * 1 + 3 = 4. Other numbers give an empty text.
 */
#include "app/window_sequence_texts.h"

#include "ui_settings.h"

QString WindowSequenceTexts::SlotText(int slot) const {
  switch (slot) {
    case 0:
      return controls_.edTrack1Preamble->text();
    case 1:
      return controls_.lblTrack2Preamble->text();
    case 2:
      return controls_.edTrack3Preamble->text();
    case 3:
      return controls_.edTrack1Postamble->text();
    case 4:
      return controls_.lblTrack2Postamble->text();
    case 5:
      return controls_.edTrack3Postamble->text();
    default:
      return {};
  }
}
