/*
 * Carries feature reports to and from one hidraw device. Both exchange methods first pass
 * EnsureOpen, which opens the node once and keeps the handle until destruction, and end in
 * Exchanged, which records the outcome. What an open or a probe found is kept in info_, from which
 * CanOpen and OpenError answer; until then they repeat what the listing said.
 */
#include "backends/hidraw/hidapi_device.h"

#include <hidapi/hidapi.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "backends/hidraw/hidraw_node.h"

HidapiDevice::HidapiDevice(HidDeviceInfo info) : info_(std::move(info)) {}

HidapiDevice::~HidapiDevice() {
  if (handle_ != nullptr) hid_close(handle_);
}

QString HidapiDevice::ProductName() const { return info_.product_name; }
uint16_t HidapiDevice::VendorID() const { return info_.vendor_id; }
uint16_t HidapiDevice::ProductID() const { return info_.product_id; }
int HidapiDevice::FeatureReportByteLength() const { return info_.feature_report_length; }

bool HidapiDevice::EnsureOpen() {
  if (handle_ != nullptr) return true;
  int error = ProbeHidrawNode(info_.path);
  if (error == 0) {
    handle_ = hid_open_path(info_.path.toLocal8Bit().constData());
    // Gone or locked out between the two opens; hidapi's own message may be stale.
    if (handle_ == nullptr) {
      error = CheckNodeAccess(info_.path);
      // Access is granted and yet the open failed, so there is no errno to report; ENODEV makes
      // the text say that the device has gone.
      if (error == 0) error = ENODEV;
    }
  }
  return KeepAccess(error);
}

bool HidapiDevice::KeepAccess(int error_number) {
  info_.can_open = error_number == 0;
  info_.open_error = error_number == 0 ? QString() : NodeOpenErrorText(info_.path, error_number);
  return info_.can_open;
}

void HidapiDevice::ProbeAccess() {
  // An open handle has shown it already; the exchanges on it tell what changes.
  if (handle_ == nullptr) KeepAccess(CheckNodeOpens(info_.path));
}

bool HidapiDevice::SetFeature(const uint8_t* buffer, int length) {
  if (buffer == nullptr || length < 1 || !EnsureOpen()) return false;
  return Exchanged(hid_send_feature_report(handle_, buffer, static_cast<size_t>(length)) == length);
}

bool HidapiDevice::GetFeature(uint8_t* buffer, int length) {
  // Two bytes are the least that can hold the report ID and some data.
  if (buffer == nullptr || length < 2 || !EnsureOpen()) return false;
  const uint8_t report_id = buffer[0];
  // Cleared beforehand, or after a short reply the caller's old bytes would pass for data.
  std::fill(buffer + 1, buffer + length, uint8_t{0});
  // For report 0 the kernel answers with the data after buffer[0] and counts that byte too.
  const int got = hid_get_feature_report(handle_, buffer, static_cast<size_t>(length));
  buffer[0] = report_id;
  // A count of 1 is the ID byte alone, without data, and is a failure.
  return Exchanged(got > 1);
}

bool HidapiDevice::Exchanged(bool done) {
  // Asked right after the exchange, before another hidapi call replaces the text; success clears
  // the earlier error.
  const wchar_t* const why = done ? nullptr : hid_error(handle_);
  last_error_ = why != nullptr ? QString::fromWCharArray(why) : QString();
  return done;
}

bool HidapiDevice::IsPluggedIn() const {
  return ::access(info_.path.toLocal8Bit().constData(), F_OK) == 0;
}

bool HidapiDevice::CanOpen() const { return info_.can_open; }
QString HidapiDevice::OpenError() const { return info_.open_error; }
