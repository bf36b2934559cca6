#include "backends/hidraw/input_report_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <cerrno>
#include <vector>

namespace {

constexpr size_t kMaxReportSize = 16384;  // HID_MAX_BUFFER_SIZE of the kernel

}  // namespace

std::unique_ptr<InputReportReader> InputReportReader::Start(const QString& node, Delivery delivery,
                                                            int* error_number) {
  if (QAbstractEventDispatcher::instance() == nullptr) {
    *error_number = EINVAL;
    return nullptr;
  }
  const int node_fd = ::open(node.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (node_fd < 0) {
    *error_number = errno;
    return nullptr;
  }
  return std::unique_ptr<InputReportReader>(new InputReportReader(node_fd, std::move(delivery)));
}

InputReportReader::InputReportReader(int node_fd, Delivery delivery)
    : node_fd_(node_fd),
      delivery_(std::move(delivery)),
      notifier_(std::make_unique<QSocketNotifier>(node_fd, QSocketNotifier::Read)),
      alive_(std::make_shared<bool>(true)) {
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadWaitingReports(); });
}

InputReportReader::~InputReportReader() {
  *alive_ = false;
  StopWatching();
}

bool InputReportReader::IsReading() const { return notifier_ != nullptr; }

void InputReportReader::StopWatching() {
  // Qt lets a notifier be destroyed from inside its own activation.
  notifier_.reset();
  // Opened read only: nothing was written that a failed close could lose.
  if (node_fd_ >= 0) (void)::close(node_fd_);
  node_fd_ = -1;
}

void InputReportReader::ReadWaitingReports() {
  // A delivery may destroy this reader: what the loop needs afterwards is held here.
  const std::shared_ptr<bool> alive = alive_;
  const Delivery delivery = delivery_;
  std::vector<char> report(kMaxReportSize);
  // One read gives one report; the node is drained so that no report waits for the next wake-up.
  for (;;) {
    const ssize_t size = ::read(node_fd_, report.data(), report.size());
    if (size < 0 && errno == EINTR) continue;
    if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // End of file or an error (ENODEV once the device is unplugged): nothing more will come, and
    // a notifier left on the node would wake the loop again and again.
    if (size <= 0) {
      StopWatching();
      return;
    }
    delivery(QByteArray(report.data(), static_cast<qsizetype>(size)));
    if (!*alive) return;
  }
}
