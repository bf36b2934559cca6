/*
 * Speaks the uhid protocol over one file descriptor, writing and reading whole event structures.
 * Creating the device comes first; after that the kernel's requests are read as events, and each
 * reply carries the id of its request. A flag remembers whether the kernel accepted the device, so
 * that it is destroyed at most once per creation, at the latest when the object goes away.
 */
#include "virtual_reader/uhid_device.h"

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A nonzero error in a reply makes the kernel fail the request of the program that is waiting for
// it.
constexpr uint16_t kReportFailed = EIO;

// Copies at most size - 1 bytes and writes no terminator: the field must already be zeroed, as it
// is in a value-initialised event.
void CopyText(const QString& text, uint8_t* field, size_t size) {
  const QByteArray bytes = text.toUtf8();
  std::memcpy(field, bytes.constData(), std::min(size - 1, static_cast<size_t>(bytes.size())));
}

}  // namespace

UhidDevice::UhidDevice(int fd) : fd_(fd) {}

// The destroy event has to be written while the file is still open. After an explicit Destroy()
// this one does nothing.
UhidDevice::~UhidDevice() {
  Destroy();
  // Events are written one by one when sent; the close itself writes nothing that could be lost.
  (void)close(fd_);
}

std::unique_ptr<UhidDevice> UhidDevice::Open(const char* path, QString* error) {
  const int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd >= 0) return std::make_unique<UhidDevice>(fd);
  // Kept at once, because the calls that follow may change errno.
  const int reason = errno;
  const QString file = QString::fromLocal8Bit(path);
  if (reason == EACCES || reason == EPERM) {
    *error = QStringLiteral("no access to %1: making a HID device needs root, so run it with sudo")
                 .arg(file);
  } else if (reason == ENOENT) {
    *error = QStringLiteral("%1 does not exist: load the kernel's uhid module (sudo modprobe uhid)")
                 .arg(file);
  } else {
    *error =
        QStringLiteral("cannot open %1: %2").arg(file, QString::fromLocal8Bit(strerror(reason)));
  }
  return nullptr;
}

// A partly written event counts as failed, just like an error.
bool UhidDevice::Write(const uhid_event& event) {
  const ssize_t written = write(fd_, &event, sizeof event);
  return written == static_cast<ssize_t>(sizeof event);
}

bool UhidDevice::Create(const QString& name, uint16_t vendor_id, uint16_t product_id,
                        std::span<const uint8_t> descriptor) {
  uhid_event event{};
  event.type = UHID_CREATE2;
  uhid_create2_req& create = event.u.create2;
  // The descriptor must fit whole, since a cut one would describe another device; nothing has been
  // written to the kernel yet.
  if (descriptor.size() > sizeof create.rd_data) return false;
  CopyText(name, create.name, sizeof create.name);
  CopyText(QStringLiteral("kardivo-virtual-reader"), create.phys, sizeof create.phys);
  create.rd_size = static_cast<uint16_t>(descriptor.size());
  create.bus = BUS_USB;
  create.vendor = vendor_id;
  create.product = product_id;
  std::copy(descriptor.begin(), descriptor.end(), create.rd_data);
  // Set from the outcome of the write, so a refused creation leaves nothing for Destroy() to undo.
  created_ = Write(event);
  return created_;
}

bool UhidDevice::Destroy() {
  if (!created_) return false;
  // Cleared before the write, so even a failed destroy is not tried again.
  created_ = false;
  uhid_event event{};
  event.type = UHID_DESTROY;
  return Write(event);
}

std::optional<uhid_event> UhidDevice::ReadEvent() {
  uhid_event event{};
  ssize_t got;
  // A signal that interrupts the read is no failure, so the read is repeated.
  do {
    got = read(fd_, &event, sizeof event);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return std::nullopt;
  return event;
}

// With `done` false the report is ignored and the reply carries size 0 and the error. A report
// longer than the reply's data field is cut to fit.
bool UhidDevice::ReplyToGetReport(uint32_t id, std::span<const uint8_t> report, bool done) {
  uhid_event event{};
  event.type = UHID_GET_REPORT_REPLY;
  uhid_get_report_reply_req& reply = event.u.get_report_reply;
  reply.id = id;
  reply.err = done ? 0 : kReportFailed;
  if (done) {
    const size_t size = std::min(report.size(), sizeof reply.data);
    reply.size = static_cast<uint16_t>(size);
    std::copy_n(report.begin(), size, reply.data);
  }
  return Write(event);
}

bool UhidDevice::ReplyToSetReport(uint32_t id, bool done) {
  uhid_event event{};
  event.type = UHID_SET_REPORT_REPLY;
  event.u.set_report_reply.id = id;
  event.u.set_report_reply.err = done ? 0 : kReportFailed;
  return Write(event);
}

bool UhidDevice::SendInput(std::span<const uint8_t> report) {
  uhid_event event{};
  event.type = UHID_INPUT2;
  uhid_input2_req& input = event.u.input2;
  // Unlike a reply to a get request, an oversized input report is refused, not cut.
  if (report.size() > sizeof input.data) return false;
  input.size = static_cast<uint16_t>(report.size());
  std::copy(report.begin(), report.end(), input.data);
  return Write(event);
}
