#include "setup/program_state.h"

ProgramState& State() {
  static ProgramState state;
  return state;
}

void ResetProgramState() {
  ProgramState& state = State();
  UserInterface* ui = state.ui;
  Waits* waits = state.waits;
  const SequenceTexts* texts = state.sequence_texts;
  state = ProgramState{};
  state.ui = ui;
  state.waits = waits;
  state.sequence_texts = texts;
}
