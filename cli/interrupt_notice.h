#pragma once

#include <QObject>

class QSocketNotifier;

// Ctrl+C (SIGINT), SIGTERM and SIGHUP, told on the event loop: the signal handler only writes a
// byte to a pipe. One the program was started with ignored (nohup) stays ignored. Each notice sets
// f_do_close_app, so that a run under way ends at its next transaction with the reader's user-abort
// report, then raises Interrupted with the signal.
class InterruptNotice : public QObject {
  Q_OBJECT

 public:
  explicit InterruptNotice(QObject* parent = nullptr);
  ~InterruptNotice() override;

  // A write to a closed pipe (SIGPIPE) is told the same way from now on, instead of ending the
  // program; the write itself fails with EPIPE.
  void AlsoOnBrokenPipe();

 Q_SIGNALS:
  void Interrupted(int signal);

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
  bool broken_pipe_caught_ = false;
};

// The program's one notice, made by its first call (the application object must exist).
InterruptNotice& Interrupts();

// The signals the notice tells, for a worker process to hold blocked until its own notice exists.
void BlockInterrupts();
