#pragma once

#include <QObject>
#include <QTimer>

#include "protocol/waits.h"

// The program's waits: the one-shot Timer1 and a nested event loop that blocks until its event
// has switched it off. Waiting costs no processor time; other handlers run in the meantime.
class TimerWaits : public QObject, public Waits {
  Q_OBJECT

 public:
  explicit TimerWaits(QObject* parent = nullptr);

  void TimedWait(int milliseconds) override;
  void WaitUnlessClosing(int milliseconds, const bool& f_do_close_app) override;

  QTimer& Timer1() { return timer1_; }
  // Timer1's event handler: switches Timer1 off, which ends the wait under way.
  void Timer1Timer();

 private:
  void StartTimer1(int milliseconds);

  QTimer timer1_;
};

// The program's one instance, owned by the application object once there is one.
Waits& RealWaits();
