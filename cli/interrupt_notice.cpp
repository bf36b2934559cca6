/*
 * Carries signals from the handler to the Qt event loop through a pipe. OnSignal writes the signal
 * number as one byte, the socket notifier wakes Drain, and Drain emits Interrupted for each byte,
 * which sets the flags connected by AbortOnInterrupt. The pipe is shared by the whole process, so
 * there is to be one notice at a time.
 */
#include "cli/interrupt_notice.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>

namespace {

int signal_pipe[2] = {-1, -1};

QPointer<InterruptNotice>& Instance() {
  static QPointer<InterruptNotice> instance;
  return instance;
}

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// Runs in signal context, where only async-signal-safe calls such as write are allowed: no Qt, no
// allocation, no locks. The pipe does not block, so a full one cannot hang the handler.
void OnSignal(int signal) {
  const auto byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
}

// A signal the program was started with ignored stays ignored (nohup, a background job), unless
// the program cannot do without it.
void Catch(int signal, bool even_if_ignored = false) {
  struct sigaction before {};
  if (!even_if_ignored && ::sigaction(signal, nullptr, &before) == 0 &&
      before.sa_handler == SIG_IGN)
    return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // System calls that can be restarted resume after the handler instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

sigset_t InterruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kInterrupts) sigaddset(&set, signal);
  return set;
}

}  // namespace

InterruptNotice::InterruptNotice(QObject* parent) : QObject(parent) {
  // The pipe comes first, since a handler installed earlier would write to descriptor -1. When it
  // cannot be made, notifier_ stays null and no handler is installed.
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &InterruptNotice::Drain);
  for (const int signal : kInterrupts) Catch(signal);
  // A batch starts its workers with these signals blocked: one sent before now is told now.
  const sigset_t set = InterruptSet();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

InterruptNotice::~InterruptNotice() {
  for (const int signal : kInterrupts)
    if (struct sigaction now{};
        ::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == OnSignal)
      (void)::signal(signal, SIG_DFL);  // cannot fail for a valid signal
  if (broken_pipe_caught_) (void)::signal(SIGPIPE, SIG_DFL);
}

void InterruptNotice::AlsoOnBrokenPipe() {
  if (!notifier_) return;
  // Forced, because main has set SIGPIPE to ignored, which Catch would otherwise respect.
  Catch(SIGPIPE, true);
  broken_pipe_caught_ = true;
}

void InterruptNotice::Drain() {
  char bytes[16];
  ssize_t count = 0;
  // Reads until the pipe is empty; the non-blocking read then returns -1 and ends the loop.
  while ((count = ::read(signal_pipe[0], bytes, sizeof bytes)) > 0) {
    // Set before the signal goes out, so a slot that asks Told gets true.
    told_ = true;
    for (ssize_t i = 0; i < count; ++i) Q_EMIT Interrupted(bytes[i]);
  }
}

InterruptNotice& Interrupts() {
  QPointer<InterruptNotice>& instance = Instance();
  // The application owns the notice; once it is deleted, the QPointer reads null and the next call
  // makes a new one.
  if (!instance) instance = new InterruptNotice(QCoreApplication::instance());
  return *instance;
}

QMetaObject::Connection AbortOnInterrupt(bool& f_do_close_app) {
  InterruptNotice* notice = Instance();
  if (notice == nullptr) return {};
  if (notice->Told()) f_do_close_app = true;
  return QObject::connect(notice, &InterruptNotice::Interrupted,
                          [&f_do_close_app] { f_do_close_app = true; });
}

void BlockInterrupts() {
  const sigset_t set = InterruptSet();
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}
