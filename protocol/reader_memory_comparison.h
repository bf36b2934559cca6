#pragma once

#include <QList>
#include <QString>
#include <cstdint>

#include "protocol/reader_frame.h"

// A setup field that two reader memories hold differently.
struct FieldDifference {
  QString key;     // as `kardivo show --json` names it: "track1", "min_chars", "preamble", ...
  QString name;    // in plain words, translated: "Min characters in Track 2"
  QString first;   // the first memory's value: "on", a number, a sequence text
  QString second;  // the second memory's
};

// A memory address whose byte differs.
struct AddressDifference {
  int address;
  uint8_t first;
  uint8_t second;
};

// How two reader memories differ. The bytes are the truth: the memories are the same exactly
// when no address differs. The fields explain the bytes as far as a setup can; bytes that no
// field holds (a header byte, bytes after a sequence's end) differ without a field.
struct ReaderMemoryComparison {
  QList<FieldDifference> fields;
  QList<AddressDifference> addresses;
  bool Same() const { return addresses.isEmpty(); }
  // The differing fields' names, joined by ", "; the addresses when no field differs.
  QString Summary() const;
};

ReaderMemoryComparison CompareReaderMemories(const T_reader_image& first,
                                             const T_reader_image& second);
