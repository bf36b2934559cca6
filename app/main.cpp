#include <QApplication>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/application_windows.h"
#include "app/batch_tool.h"
#include "app/command_line.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/qt_user_interface.h"
#include "backends/emulated/emulated_reader.h"
#include "device/hid_device_controller.h"
#include "protocol/timer_waits.h"
#include "startup/device_sources.h"
#include "startup/emulate_option.h"

namespace {

// Help or version text that cannot be written fails the program, with the reason.
int Answer(const QString& text, int exit_status) {
  const bool on_output = exit_status == 0;
  std::FILE* stream = on_output ? stdout : stderr;
  errno = 0;
  if (std::fputs(text.toLocal8Bit().constData(), stream) >= 0 && std::fflush(stream) == 0)
    return exit_status;
  if (on_output) {
    const char* reason = std::strerror(errno != 0 ? errno : EIO);
    // Standard error is the last place to tell; if it fails too, the status still does.
    (void)std::fprintf(stderr, "kardivo-setup: cannot write the output: %s\n", reason);
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Over a file-size limit a write fails and is reported, instead of the signal ending the program.
  // Setting a valid signal's disposition cannot fail.
  (void)std::signal(SIGXFSZ, SIG_IGN);
  // Help and version are answered before Qt starts, so that they need no display.
  QStringList raw_args;
  for (int i = 0; i < argc; ++i) raw_args << QString::fromLocal8Bit(argv[i]);
  if (const SetupCommandLine early = ParseSetupCommandLine(raw_args); early.exit_status == 0)
    return Answer(early.text, 0);

  // Errors are judged once Qt has taken its own options (-platform, -style, ...) out.
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kardivo-setup"));
  const SetupCommandLine command_line = ParseSetupCommandLine(QApplication::arguments());
  if (command_line.exit_status) return Answer(command_line.text, *command_line.exit_status);

  InstallLanguage(command_line.language);

  QtUserInterface ui;

  QString error;
  auto emulated_readers = CreateEmulatedReaders(command_line.emulated_readers, &error);
  if (!emulated_readers) {
    // The status tells the failure even when standard error cannot.
    (void)std::fprintf(stderr, "kardivo-setup: %s\n", error.toLocal8Bit().constData());
    return 1;
  }

  ApplicationWindows windows(QApplication::applicationFilePath(), ui, RealWaits());
  ui.SetDialogParent(windows.frmSettings.get());
  ui.SetStatusForm([&windows] { return windows.StatusForm.get(); });
  auto controller = std::make_unique<HidDeviceController>();
  AddDeviceSources(*controller, *emulated_readers, SystemDevices::Listed);
  windows.frmSettings->SetHidCtl(std::move(controller));
  windows.frmSettings->SetBatchTool(FindBatchTool(QApplication::applicationDirPath()),
                                    command_line.emulated_readers);
  windows.frmSettings->show();
  if (!command_line.setup_file.isEmpty())
    windows.frmSettings->OpenSetupFileNamed(command_line.setup_file);
  return QApplication::exec();
}
