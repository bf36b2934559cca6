#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;

// Reads the input reports of one hidraw node without a thread of its own: a socket notifier on
// the node wakes the event loop of the thread that started it (the user-interface thread), which
// reads every report waiting and hands each over at once. Destroying the reader stops delivery at
// once, even from inside a delivery.
class InputReportReader {
 public:
  using Delivery = std::function<void(const QByteArray& report)>;

  // Opens the node and starts watching it; null with *error_number set when the node cannot be
  // read or the thread has no event loop to watch it with.
  static std::unique_ptr<InputReportReader> Start(const QString& node, Delivery delivery,
                                                  int* error_number);
  ~InputReportReader();

  InputReportReader(const InputReportReader&) = delete;
  InputReportReader& operator=(const InputReportReader&) = delete;

  // False once the node has ended (the device went away) or failed: nothing more will come.
  bool IsReading() const;

 private:
  InputReportReader(int node_fd, Delivery delivery);
  void ReadWaitingReports();
  void StopWatching();

  int node_fd_;
  Delivery delivery_;
  std::unique_ptr<QSocketNotifier> notifier_;
  // Cleared by the destructor, so that a delivery that destroyed the reader ends the read loop.
  std::shared_ptr<bool> alive_;
};
