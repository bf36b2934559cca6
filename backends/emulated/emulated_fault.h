#pragma once

#include <QString>
#include <optional>
#include <vector>

// A fault the emulated reader shows in one transaction (each frame it is sent counts as one,
// from 0).
struct EmulatedFault {
  // Forget: a write is confirmed but its byte is not stored (a worn-out memory cell).
  enum class Kind { NoReply, Crc, Verify, SendFail, Unplug, Slow, Forget };
  Kind kind;
  int transaction;
  bool operator==(const EmulatedFault&) const = default;
};

// "noreply@3,crc@0" -> faults; an empty text means none. On a bad text returns nullopt and sets
// *error (when given) to what is wrong.
std::optional<std::vector<EmulatedFault>> ParseEmulatedFaults(const QString& text, QString* error);
