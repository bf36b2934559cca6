// Preloaded into a program under measurement: when its first window has been exposed (and
// painted), prints how long the process took to get there and how much memory it used, then ends
// the process at once. The program itself is not changed.
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWindow>
#include <cstdio>

namespace {

double Seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The peak resident set (VmHWM) in kB; 0 when /proc does not say.
long PeakResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return 0;
}

void ReportAndEnd() {
  // Monotonic time is shared with the parent, which noted it before starting this process.
  std::printf("exposed %.6f cpu %.6f peak_kb %ld\n", Seconds(CLOCK_MONOTONIC),
              Seconds(CLOCK_PROCESS_CPUTIME_ID), PeakResidentKb());
  // A report that did not get out fails the measured run.
  ::_exit(std::fflush(stdout) == 0 ? 0 : 1);
}

class FirstExposure : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !seen_) {
      const auto* window = qobject_cast<QWindow*>(watched);
      if (window != nullptr && window->isExposed()) {
        seen_ = true;
        // Queued, so that the expose event (the window's first paint) is handled first.
        QMetaObject::invokeMethod(qApp, &ReportAndEnd, Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  bool seen_ = false;
};

void WatchForFirstExposure() { qApp->installEventFilter(new FirstExposure); }

__attribute__((constructor)) void InstallProbe() { qAddPreRoutine(&WatchForFirstExposure); }

}  // namespace
