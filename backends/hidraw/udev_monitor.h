#pragma once

#include <QObject>

struct udev;
struct udev_monitor;
class QSocketNotifier;

// Tells the event loop when hidraw devices come or go, from udev's notifications (sent once udev
// has applied its rules, so access rights are in place by then). Without udev it stays silent.
class UdevMonitor : public QObject {
  Q_OBJECT

 public:
  explicit UdevMonitor(QObject* parent = nullptr);
  ~UdevMonitor() override;

 Q_SIGNALS:
  // One or more hidraw devices were added or removed.
  void Changed();

 private:
  void Drain();

  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
};
