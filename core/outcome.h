#pragma once

#include <QString>

// How a step of the core ended: the status its caller goes by and, when the step failed, the
// message for the user. The core shows nothing itself: the window shows the message as it is,
// the command-line tool words the failure for a terminal.
template <typename Status>
struct [[nodiscard]] Outcome {
  Status status{};
  QString message;

  // The first value of every status is success.
  bool Succeeded() const { return status == Status{}; }
};
