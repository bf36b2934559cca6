/*
 * Blocks a thread in poll on two descriptors, the device node and an eventfd, and passes each
 * report read to the main thread as a queued call. Start opens both descriptors before it builds
 * the object, so a failed open leaves no thread behind. The destructor clears the shared flag,
 * wakes the thread through the eventfd, joins it and only then closes the descriptors.
 */
#include "reader/input_report_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <vector>

namespace {

constexpr size_t kMaxReportSize = 16384;  // HID_MAX_BUFFER_SIZE of the kernel

}  // namespace

std::unique_ptr<InputReportReader> InputReportReader::Start(const QString& node, Delivery delivery,
                                                            int* error_number) {
  if (QCoreApplication::instance() == nullptr) {
    *error_number = EINVAL;
    return nullptr;
  }
  const int node_fd = ::open(node.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (node_fd < 0) {
    *error_number = errno;
    return nullptr;
  }
  const int wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd < 0) {
    *error_number = errno;
    ::close(node_fd);
    return nullptr;
  }
  return std::unique_ptr<InputReportReader>(
      new InputReportReader(node_fd, wake_fd, std::move(delivery)));
}

// thread_ is the last member declared and so the last one built: Run uses the descriptors, the
// flag and the delivery at once.
InputReportReader::InputReportReader(int node_fd, int wake_fd, Delivery delivery)
    : node_fd_(node_fd),
      wake_fd_(wake_fd),
      active_(std::make_shared<std::atomic<bool>>(true)),
      delivery_(std::make_shared<const Delivery>(std::move(delivery))),
      thread_(&InputReportReader::Run, this) {}

InputReportReader::~InputReportReader() {
  *active_ = false;
  const uint64_t one = 1;
  // Makes the eventfd readable, which ends a poll that has no timeout; without it the join could
  // wait for the device forever.
  while (::write(wake_fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
  thread_.join();
  ::close(wake_fd_);
  ::close(node_fd_);
}

void InputReportReader::Run() {
  std::vector<char> report(kMaxReportSize);
  pollfd fds[2] = {{node_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    // The device has gone: nothing more will come.
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const ssize_t size = ::read(node_fd_, report.data(), report.size());
    if (size < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (size <= 0) return;
    // The queued call holds its own copies of both pointers, since it may run after the reader is
    // gone; it then finds the flag false.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [active = active_, delivery = delivery_,
         bytes = QByteArray(report.data(), static_cast<qsizetype>(size))] {
          if (*active) (*delivery)(bytes);
        },
        Qt::QueuedConnection);
  }
}
