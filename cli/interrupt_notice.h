#pragma once

#include <QObject>

class QSocketNotifier;

// Ctrl+C (SIGINT), SIGTERM and SIGHUP, told on the event loop: the signal handler only writes a
// byte to a pipe. One the program was started with ignored (nohup) stays ignored. Each notice sets
// the abort request of the reader links that asked for it (AbortOnInterrupt), so that a run under
// way ends at its next transaction with the reader's user-abort report, then raises Interrupted
// with the signal.
class InterruptNotice : public QObject {
  Q_OBJECT

 public:
  explicit InterruptNotice(QObject* parent = nullptr);
  ~InterruptNotice() override;

  // A write to a closed pipe (SIGPIPE) is told the same way from now on, instead of ending the
  // program; the write itself fails with EPIPE.
  void AlsoOnBrokenPipe();
  // Whether a signal has been told.
  bool Told() const { return told_; }

 Q_SIGNALS:
  void Interrupted(int signal);

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
  bool broken_pipe_caught_ = false;
  bool told_ = false;
};

// The program's one notice, made by its first call (the application object must exist).
InterruptNotice& Interrupts();

// Sets f_do_close_app, a reader link's abort request, at once when the program's notice has told
// a signal already, and on each notice from now on; nothing without a notice (a test in process).
// The caller disconnects the connection returned before the flag goes.
QMetaObject::Connection AbortOnInterrupt(bool& f_do_close_app);

// The signals the notice tells, for a worker process to hold blocked until its own notice exists.
void BlockInterrupts();
