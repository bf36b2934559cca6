#include <QApplication>
#include <cstdio>

#include "app/application_title.h"
#include "app/application_windows.h"
#include "app/main_window.h"
#include "app/qt_user_interface.h"
#include "reader/emulate_option.h"
#include "reader/emulated_reader.h"
#include "reader/hid_device_controller.h"
#include "reader/timer_waits.h"
#include "setup/program_state.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kardivo-setup"));
  QtUserInterface ui;
  State().ui = &ui;
  UseRealWaits();

  QStringList args = QApplication::arguments();
  QString error;
  auto emulated_readers = CreateEmulatedReaders(TakeEmulateReaderOptions(args), &error);
  if (!emulated_readers) {
    std::fprintf(stderr, "kardivo-setup: %s\n", error.toLocal8Bit().constData());
    return 1;
  }

  ApplicationWindows windows(QApplication::applicationFilePath(), &ui);
  auto controller = std::make_unique<HidDeviceController>();
  for (const auto& reader : *emulated_readers) controller->AddEmulatedReader(reader.get());
  windows.frmSettings->SetHidCtl(std::move(controller));
  windows.frmSettings->show();
  const int status = QApplication::exec();
  State().ui = nullptr;
  return status;
}
