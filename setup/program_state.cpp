/*
 * Keeps one shared state, built at first use and reset in place.
 */
#include "setup/program_state.h"

ProgramState& State() {
  static ProgramState state;
  return state;
}

void ResetProgramState() { State() = ProgramState{}; }
