#pragma once

#include <QString>
#include <utility>

// How a step of the core ended: the status its caller goes by and, when the step failed, the
// message for the user and any detail the system gave. The core shows nothing itself: the window
// shows the message as it is, the command-line tool words the failure for a terminal.
template <typename Status>
struct [[nodiscard]] Outcome {
  Outcome() = default;
  Outcome(Status failed, QString text, QString system_detail = QString())
      : status(failed), message(std::move(text)), detail(std::move(system_detail)) {}

  Status status{};
  QString message;
  QString detail;

  // The first value of every status is success.
  bool Succeeded() const { return status == Status{}; }
};
