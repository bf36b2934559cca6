// The batch window with the real timers: one emulated reader plugged in after Start, then eight
// at once, each run in a worker process of the built tool. Prints both wall times (from the
// readers' arrival to their last run's end) and their ratio, which is to stay within 1.05.
// The system's devices are hidden from the workers behind an empty umockdev tree, so no real
// reader is ever programmed.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/batch_window.h"
#include "app/qt_user_interface.h"
#include "backends/emulated/emulated_reader.h"
#include "backends/emulated/emulated_reader_source.h"
#include "device/hid_device_controller.h"
#include "setup/setup_files.h"

namespace {

constexpr double kAllowedRatio = 1.05;

struct BatchTime {
  double seconds = 0;
  int done = 0;
};

// Opens a batch window, starts it, plugs in `readers` readers and waits for their runs.
BatchTime RunWindowBatch(int readers, const QString& log) {
  QtUserInterface ui;
  HidDeviceController controller;
  controller.Rescan();
  auto setup = std::make_unique<T_setup_data>();
  SetDefaultSetup(*setup);
  BatchWindowOptions options;
  options.program = QStringLiteral(KARDIVO_CLI);
  options.emulate_values = QStringList(readers, QString());
  options.setup_name = QStringLiteral("bench");
  options.setup_file = QStringLiteral("bench.stp");
  options.log_path = log;
  BatchWindow window(controller, ui, options, *setup);
  window.show();
  window.StartClick();
  std::vector<std::unique_ptr<EmulatedReader>> plugged;
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < readers; ++i) {
    plugged.push_back(std::make_unique<EmulatedReader>());
    ListEmulatedReader(controller, *plugged.back());
  }
  controller.Rescan();
  QEventLoop loop;
  int ended = 0;
  QObject::connect(&window, &BatchWindow::RunEnded, &loop, [&] {
    if (++ended == readers) loop.quit();
  });
  loop.exec();
  return {static_cast<double>(clock.elapsed()) / 1000.0, window.DoneCount()};
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir empty_system;
  qputenv("LD_PRELOAD", "libumockdev-preload.so.0");
  qputenv("UMOCKDEV_DIR", QFile::encodeName(empty_system.path()));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const BatchTime one = RunWindowBatch(1, empty_system.filePath(QStringLiteral("one.jsonl")));
  const BatchTime eight = RunWindowBatch(8, empty_system.filePath(QStringLiteral("eight.jsonl")));
  const double ratio = eight.seconds / one.seconds;
  if (std::printf("batch window, real timers: 1 reader %.2f s (%d done); 8 readers %.2f s (%d "
                  "done) = %.3f x one (allowed %.2f)\n",
                  one.seconds, one.done, eight.seconds, eight.done, ratio, kAllowedRatio) < 0)
    return 1;
  return one.done == 1 && eight.done == 8 && ratio <= kAllowedRatio ? 0 : 1;
}
