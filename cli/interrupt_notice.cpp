#include "cli/interrupt_notice.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>

#include "setup/program_state.h"

namespace {

int signal_pipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
}

}  // namespace

InterruptNotice::InterruptNotice(QObject* parent) : QObject(parent) {
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &InterruptNotice::Drain);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

InterruptNotice::~InterruptNotice() {
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
}

void InterruptNotice::Drain() {
  char bytes[16];
  while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) {
  }
  State().global_vars.f_do_close_app = true;
  Q_EMIT Interrupted();
}

InterruptNotice& Interrupts() {
  static QPointer<InterruptNotice> instance;
  if (!instance) instance = new InterruptNotice(QCoreApplication::instance());
  return *instance;
}
