// The yardstick with kardivo-setup's contents: the main window's form as uic builds it, with its
// own widgets, and nothing else (no settings files, devices, keyboard capture or translation).
#include <QApplication>
#include <QMainWindow>

#include "ui_settings.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  Ui::TfrmSettings form;
  form.setupUi(&window);
  window.show();
  return QApplication::exec();
}
