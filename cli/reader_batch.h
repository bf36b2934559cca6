#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

#include "device/hid_device_info.h"
#include "startup/device_sources.h"

class CliOutput;
class HidDeviceController;
class QProcess;
class QTimer;

// What every run of a batch is given.
struct BatchOptions {
  QString program;             // this tool, run once per reader
  QStringList setup_args;      // what names the setup: options, then "--" and a file
  QJsonObject setup_fields;    // the setup as the log names it
  int count = 0;               // readers to program; 0 until a signal ends the batch
  QString log_path;            // JSON lines appended; empty for none
  QStringList emulate_values;  // the faults of emulated reader N are value N - 1
  int workers_at_once = 1;     // more readers wait their turn
  QString backup_folder;       // each reader's memory is kept there first; empty for none
  bool audit = false;          // each reader is only read and compared with the setup
};

// Programs every reader the controller lists and every one plugged in later, each in a worker
// process of its own ("program --device PATH --verify --json"), so that the protocol's waits of
// several readers overlap. An audit runs read-only workers ("verify --device PATH --json") the
// same way and logs whether each reader matches. One line per reader
// as it finishes, a live line on a terminal, one JSON object per reader in the log.
//
// SIGINT, SIGTERM, SIGHUP and a closed standard output end the batch: no reader is started any
// more, the runs under way end with the reader's user-abort report and are logged. A worker whose
// batch has died ends its run the same way.
class ReaderBatch : public QObject {
  Q_OBJECT

 public:
  ReaderBatch(CliOutput& output, HidDeviceController& controller, BatchOptions options);
  ~ReaderBatch() override;

  // Opens the log; false, with *error set, when it cannot be written.
  bool OpenLog(QString* error);
  // Runs until --count readers have finished, or a signal has ended the runs under way. 0 when
  // every reader met was programmed and verified (in an audit: matched) and the batch was not cut
  // short.
  int Run();

 Q_SIGNALS:
  // A run has ended, or a signal came.
  void Progressed();

 private:
  struct Worker {
    HidDeviceInfo device;
    QProcess* process;
    QElapsedTimer clock;
    QString start_error;
  };

  void Arrived(const HidDeviceInfo& device);
  void StartWaiting();
  void Start(const HidDeviceInfo& device);
  void Ended(Worker* worker);
  void Interrupt(int signal);
  void DrawLive();
  void Log(const QJsonObject& entry);
  bool CountReached() const;
  bool Waiting(const HidDeviceInfo& device) const;
  QString CommandName() const;

  CliOutput& output_;
  HidDeviceController& controller_;
  const BatchOptions options_;
  int log_ = -1;
  const int null_device_;
  QTimer* live_timer_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::deque<HidDeviceInfo> waiting_;
  QStringList plugged_again_;
  int started_ = 0;
  int finished_ = 0;
  bool all_ok_ = true;
  bool interrupted_ = false;
  bool live_shown_ = false;
};

// Runs a batch over the system's devices (unless system_devices leaves them out) and the emulated
// readers of options.emulate_values; the batch's status, or kExitFailure with *error set when the
// readers or the log are refused before any reader is met.
int RunReaderBatch(CliOutput& output, SystemDevices system_devices, const BatchOptions& options,
                   QString* error);

// The value of --count: 1 or more; 0 when it is not given; -1 when it is not such a number.
int BatchCountValue(bool given, const QString& value);
