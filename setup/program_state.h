#pragma once

#include <array>
#include <cstdint>

#include "setup/records.h"

constexpr int kReaderMemorySize = 105;
using T_reader_image = std::array<uint8_t, kReaderMemorySize>;

// The program-wide records and flags of one run, kept together so that tests can reset them.
struct ProgramState {
  T_setup_data setup_data{};
  T_general_settings general_settings{};
  T_global_vars global_vars{};
  T_reader_image reader_image{};
  T_reader_image read_back_buffer{};
  uint8_t custom_mode = 0;
  uint8_t fixed_setup_number = 0;
  uint8_t programming_busy = 0;
  // Where a setup file name without a folder is found; empty for the current directory.
  QString setup_folder;
};

ProgramState& State();
// Zero-fills the records and flags.
void ResetProgramState();
