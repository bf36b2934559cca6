#pragma once

#include <QObject>

class QSocketNotifier;

// Ctrl+C (SIGINT) and SIGTERM, told on the event loop: the signal handler only writes a byte to a
// pipe. Each notice sets f_do_close_app, so that a run under way ends at its next transaction with
// the reader's user-abort report, then raises Interrupted.
class InterruptNotice : public QObject {
  Q_OBJECT

 public:
  explicit InterruptNotice(QObject* parent = nullptr);
  ~InterruptNotice() override;

 Q_SIGNALS:
  void Interrupted();

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
};

// The program's one notice, made by its first call (the application object must exist).
InterruptNotice& Interrupts();
