#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// The two file records are stored raw: every field is a byte or a byte array, so the structs have
// no padding and byte k of a file is byte k of its record.

struct ShortStr {
  uint8_t length;
  uint8_t chars[255];
};
static_assert(sizeof(ShortStr) == 256);

struct SequenceSlot {
  uint8_t spare;
  ShortStr text;
};
static_assert(sizeof(SequenceSlot) == 257);

constexpr int kSequenceSlotCount = 6;

struct T_setup_data {
  uint8_t version_compare_length;              // 0
  ShortStr version;                            // 1
  uint8_t track1;                              // 257
  uint8_t track2;                              // 258
  uint8_t track3;                              // 259
  uint8_t aamva;                               // 260
  uint8_t checksum;                            // 261
  uint8_t bf_checksum;                         // 262
  uint8_t reserved;                            // 263
  uint8_t min_chars;                           // 264
  uint8_t max_chars;                           // 265
  uint8_t from_pos;                            // 266
  uint8_t chars_to_send;                       // 267
  SequenceSlot sequences[kSequenceSlotCount];  // 268: Track 1, 2, 3 preambles, then postambles
  uint8_t fill[8191];                          // 1810
};
static_assert(sizeof(T_setup_data) == 10001);
static_assert(offsetof(T_setup_data, track1) == 257);
static_assert(offsetof(T_setup_data, min_chars) == 264);
static_assert(offsetof(T_setup_data, sequences) == 268);
static_assert(offsetof(T_setup_data, fill) == 1810);

struct SpareString {
  uint8_t spare;
  ShortStr text;
};

struct T_general_settings {
  uint8_t version_compare_length;  // 0
  ShortStr version;                // 1
  uint8_t name_spare;              // 257
  ShortStr setup_file_name;        // 258
  SpareString spares[3];           // 514
  uint8_t fill[8715];              // 1285
};
static_assert(sizeof(T_general_settings) == 10000);
static_assert(offsetof(T_general_settings, setup_file_name) == 258);
static_assert(offsetof(T_general_settings, fill) == 1285);

// The run-state record; not stored. The rest of the run's state lives with what uses it: the
// abort request (f_do_close_app) with the reader link, a transaction's status (last_usb_error)
// in its outcome.
struct T_global_vars {
  QString general_settings_file_path_name;
};

// The records the file procedures work on, owned by the main window or by a command: the setup,
// the general settings that name the current setup file, the run state that says where those
// settings are kept, and where a setup file name without a folder is found (empty for the
// working folder).
struct SetupRecords {
  T_setup_data setup_data{};
  T_general_settings general_settings{};
  T_global_vars global_vars;
  QString setup_folder;
};
