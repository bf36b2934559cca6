#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// Reads the input reports of one hidraw node on a thread of its own and hands each report to the
// application's main thread, where the user interface runs. Destroying the reader stops the
// thread and returns once it has stopped; reports not delivered by then are dropped.
class InputReportReader {
 public:
  using Delivery = std::function<void(const QByteArray& report)>;

  // Opens the node and starts reading; null with *error_number set when the node cannot be read.
  static std::unique_ptr<InputReportReader> Start(const QString& node, Delivery delivery,
                                                  int* error_number);
  ~InputReportReader();

  InputReportReader(const InputReportReader&) = delete;
  InputReportReader& operator=(const InputReportReader&) = delete;

 private:
  InputReportReader(int node_fd, int wake_fd, Delivery delivery);
  void Run();

  const int node_fd_;
  const int wake_fd_;
  // False from the moment the reader is stopped; reports still queued for delivery check it.
  std::shared_ptr<std::atomic<bool>> active_;
  std::shared_ptr<const Delivery> delivery_;
  std::thread thread_;
};
