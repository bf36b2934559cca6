// kardivo-virtual-reader: a USB Kardivo III made through the kernel's uhid driver, answering with
// the emulated reader's protocol core, so the real hidraw, hidapi and udev path can be tried
// without the hardware.
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "backends/emulated/emulated_reader.h"
#include "backends/emulated/emulated_reader_core.h"
#include "kardivo_version.h"
#include "setup/file_replacement.h"
#include "virtual_reader/uhid_device.h"
#include "virtual_reader/virtual_reader.h"
#include "virtual_reader/virtual_reader_options.h"

namespace {

constexpr const char* kUhidPath = "/dev/uhid";

// Messages and the trace only tell what happens; the reader answers the kernel without them,
// and the exit status tells how it ended.
void Say(const QString& text) {
  (void)std::fprintf(stderr, "kardivo-virtual-reader: %s\n", text.toLocal8Bit().constData());
}

void PrintTraceLine(const QString& line) {
  std::printf("%s\n", line.toLatin1().constData());
  (void)std::fflush(stdout);
}

bool WriteDump(const QString& path, const EmulatedReaderCore& core) {
  const T_reader_image memory = core.Memory();
  const FileOutcome written = ReplaceFileContents(path, memory.data(), memory.size());
  if (written.Succeeded()) return true;
  Say(written.message);
  return false;
}

// SIGINT, SIGTERM and SIGHUP end the program, SIGUSR1 asks for a dump; all arrive through a file
// that the main loop polls beside the uhid file.
int OpenSignalFile() {
  sigset_t handled;
  sigemptyset(&handled);
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&handled, number);
  sigprocmask(SIG_BLOCK, &handled, nullptr);
  return signalfd(-1, &handled, SFD_CLOEXEC);
}

void Swipe(VirtualReader& reader, const QString& track2) {
  QString error;
  if (!reader.Swipe(track2, &error)) Say(QStringLiteral("no swipe: %1").arg(error));
}

// Lines of the control input: "swipe TRACK2DATA" types a card; anything else is told and
// skipped. False once the input has ended.
bool ReadControl(int fd, QByteArray& pending, VirtualReader& reader) {
  char buffer[256];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) return got < 0 && errno == EINTR;
  pending.append(buffer, got);
  for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
    const QString line = QString::fromUtf8(pending.left(end)).trimmed();
    pending.remove(0, end + 1);
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    if (words.size() == 2 && words[0] == QStringLiteral("swipe"))
      Swipe(reader, words[1]);
    else if (!line.isEmpty())
      Say(QStringLiteral("unknown control line (try \"swipe TRACK2DATA\")"));
  }
  return true;
}

enum class End { Signalled, Unplugged, Failed };

End Serve(UhidDevice& device, VirtualReader& reader, int signal_fd,
          const VirtualReaderOptions& options, const EmulatedReaderCore& core) {
  QString pending_swipe = options.swipe;
  QByteArray control;
  bool control_open = true;
  for (;;) {
    pollfd files[] = {{device.fd(), POLLIN, 0},
                      {signal_fd, POLLIN, 0},
                      {control_open ? STDIN_FILENO : -1, POLLIN, 0}};
    const int ready =
        poll(files, 3, reader.HasKeyReports() ? VirtualReader::kKeyReportIntervalMs : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return End::Failed;
    }
    if (ready == 0 && !reader.SendNextKeyReport())
      Say(QStringLiteral("the kernel did not take a key report"));
    if (files[2].revents != 0) control_open = ReadControl(STDIN_FILENO, control, reader);
    if (files[1].revents & POLLIN) {
      signalfd_siginfo info{};
      if (read(signal_fd, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
        return End::Failed;
      if (info.ssi_signo != SIGUSR1) return End::Signalled;
      if (options.dump_file.isEmpty())
        Say(QStringLiteral("SIGUSR1 asks for a dump, but no --dump FILE was given"));
      else
        WriteDump(options.dump_file, core);
    }
    if (files[0].revents != 0) {
      const std::optional<uhid_event> event = device.ReadEvent();
      if (!event || !reader.Handle(*event)) return End::Failed;
      if (reader.Unplugged()) return End::Unplugged;
      // The kernel opens the device when a first program listens to it.
      if (event->type == UHID_OPEN && !pending_swipe.isEmpty()) {
        Swipe(reader, pending_swipe);
        pending_swipe.clear();
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("kardivo-virtual-reader"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KARDIVO_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Plugs in a virtual USB Kardivo III through the kernel's uhid driver until it is stopped "
      "(Ctrl+C). It answers like the emulated reader of --emulate-reader. Needs access to "
      "/dev/uhid, usually root."));
  parser.addHelpOption();
  parser.addVersionOption();
  AddVirtualReaderOptions(parser);
  parser.process(app);
  QString error;
  const std::optional<VirtualReaderOptions> options = VirtualReaderOptionsFrom(parser, &error);
  if (!options) {
    Say(error);
    return 1;
  }

  // Blocked before the device exists, so that every stop request ends through the main loop,
  // which writes the dump and destroys the device.
  const int signal_fd = OpenSignalFile();
  if (signal_fd < 0) {
    Say(QStringLiteral("cannot watch for signals"));
    return 1;
  }
  std::unique_ptr<UhidDevice> device = UhidDevice::Open(kUhidPath, &error);
  if (device == nullptr) {
    Say(error);
    return 1;
  }
  EmulatedReaderCore core(options->faults);
  if (!device->Create(options->name, EmulatedReader::kVendorId, EmulatedReader::kProductId,
                      VirtualReaderDescriptor())) {
    Say(QStringLiteral("the kernel did not create the device"));
    return 1;
  }
  VirtualReader reader(*device, core,
                       options->trace ? VirtualReader::TraceSink(PrintTraceLine) : nullptr);
  Say(QStringLiteral("\"%1\" is plugged in; Ctrl+C unplugs it").arg(options->name));

  const End end = Serve(*device, reader, signal_fd, *options, core);
  device->Destroy();
  const bool dumped = options->dump_file.isEmpty() || WriteDump(options->dump_file, core);
  switch (end) {
    case End::Signalled:
      Say(QStringLiteral("unplugged"));
      break;
    case End::Unplugged:
      Say(QStringLiteral("unplugged itself at transaction %1").arg(core.TransactionCount() - 1));
      break;
    case End::Failed:
      Say(QStringLiteral("lost the connection to %1").arg(QLatin1String(kUhidPath)));
      return 1;
  }
  return dumped ? 0 : 1;
}
