// One complete programming run against the emulated reader with the real timers: how much the
// run adds to the protocol's own waits, and how much processor time it takes.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdio>
#include <ctime>
#include <memory>

#include "backends/emulated/emulated_reader.h"
#include "backends/emulated/emulated_reader_core.h"
#include "backends/emulated/emulated_reader_source.h"
#include "core/user_interface.h"
#include "device/device_list.h"
#include "device/hid_device_controller.h"
#include "keys/setup_record_texts.h"
#include "protocol/programming.h"
#include "protocol/timer_waits.h"
#include "setup/setup_files.h"

namespace {

// 800 ms of settle pause, then 100 ms after each of the 105 writes and the closing command.
constexpr double kProtocolWaitSeconds = 0.8 + 106 * 0.1;

// Nobody to show anything to; events are processed as the desktop program does.
class QuietUi : public UserInterface {
 public:
  void ShowErrorBox(const QString& text, const QString&) override { errors += text + u'\n'; }
  void ShowInformation(const QString&) override {}
  bool AskOkCancel(const QString&) override { return false; }
  bool AskYesNo(const QString&) override { return false; }
  SaveChangesAnswer AskSaveChanges(const QString&) override { return SaveChangesAnswer::Cancel; }
  QString AskOpenSetupFile() override { return {}; }
  QString AskSaveSetupFile() override { return {}; }
  void Beep() override {}
  void SetStatusVisible(bool) override {}
  void SetProgressMaximum(int) override {}
  void SetProgressPosition(int) override {}
  void ProcessPendingEvents() override { QCoreApplication::processEvents(); }

  QString errors;
};

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QuietUi ui;
  auto setup_data = std::make_unique<T_setup_data>();
  SetDefaultSetup(*setup_data);
  const SetupRecordTexts texts(*setup_data);

  // The reader's model is kept to count the frames it was sent.
  const auto model = std::make_shared<EmulatedReaderCore>(std::vector<EmulatedFault>{});
  EmulatedReader reader(model);
  HidDeviceController controller;
  ListEmulatedReader(controller, reader);
  DeviceList list;
  ReaderProgramming programming(list, {ui, RealWaits(), texts}, *setup_data, [] {});
  QObject::connect(&controller, &HidDeviceController::DeviceChange,
                   [&] { list.Rebuild(controller); });
  QEventLoop first_scan;
  QObject::connect(&controller, &HidDeviceController::DeviceChange, &first_scan, &QEventLoop::quit);
  first_scan.exec();

  QElapsedTimer wall;
  const double cpu_start = ProcessCpuSeconds();
  wall.start();
  const ProgrammingOutcome outcome = programming.ProgramChosenSetup(true, -1);
  const double wall_seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
  const double cpu_seconds = ProcessCpuSeconds() - cpu_start;

  if (!outcome.Succeeded()) {
    // The status tells the failure even when standard error cannot.
    (void)std::fprintf(stderr, "programming run failed:\n%s", ui.errors.toLocal8Bit().constData());
    return 1;
  }
  std::printf("transactions:          %d\n", model->TransactionCount());
  std::printf("wall time:             %.3f s\n", wall_seconds);
  std::printf("processor time:        %.3f s (%.2f %% of one core)\n", cpu_seconds,
              100.0 * cpu_seconds / wall_seconds);
  std::printf("protocol waits:        %.3f s\n", kProtocolWaitSeconds);
  std::printf("wall / protocol waits: %.4f (the run adds %.2f %%)\n",
              wall_seconds / kProtocolWaitSeconds,
              100.0 * (wall_seconds / kProtocolWaitSeconds - 1.0));
  return 0;
}
