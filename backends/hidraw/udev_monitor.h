#pragma once

#include <QObject>
#include <QString>

struct udev;
struct udev_monitor;
class QSocketNotifier;
class QTimer;

// Where news of hidraw devices coming and going comes from.
enum class HotplugSource {
  // udev's notices, sent once udev has applied its rules (so access rights are in place by then).
  Udev,
  // The kernel's own uevents: udevd does not run (a container, a minimal system), so udev's
  // notices never come.
  KernelUevents,
  // Neither can be heard: the devices are listed again every few seconds.
  Rescan,
};

// The source's name for the user: "udev", "kernel uevents", "rescan every 2 s".
QString HotplugSourceName(HotplugSource source);

// Whether udev's daemon runs in the system at root (the system's own by default): its control
// socket is in /run/udev, and a process systemd-udevd or udevd is in /proc.
bool UdevDaemonRuns(const QString& root = QString());

// Tells the event loop when hidraw devices come or go, from the first source that works: udev's
// notices when udevd runs, else the kernel's uevents, else a rescan every 2 s.
class UdevMonitor : public QObject {
  Q_OBJECT

 public:
  explicit UdevMonitor(QObject* parent = nullptr);
  ~UdevMonitor() override;

  HotplugSource Source() const { return source_; }

 Q_SIGNALS:
  // One or more hidraw devices were added or removed (or, on rescan, may have been).
  void Changed();

 private:
  bool Listen(const char* netlink_source);
  void Drain();

  HotplugSource source_ = HotplugSource::Rescan;
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* rescan_ = nullptr;
};
