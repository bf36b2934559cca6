#include <QApplication>

#include "app/application_title.h"
#include "app/application_windows.h"
#include "app/main_window.h"
#include "app/qt_user_interface.h"
#include "setup/program_state.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kardivo-setup"));
  QtUserInterface ui;
  State().ui = &ui;

  ApplicationWindows windows(QApplication::applicationFilePath(), &ui);
  windows.frmSettings->show();
  const int status = QApplication::exec();
  State().ui = nullptr;
  return status;
}
