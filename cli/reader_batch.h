#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "reader/hid_device_info.h"

class CliOutput;
class HidDeviceController;
class QProcess;
class QTimer;

// What every run of a batch is given.
struct BatchOptions {
  QString program;             // this tool, run once per reader
  QStringList setup_args;      // FILE.stp, or --fixed N
  QJsonObject setup_fields;    // the setup as the log names it
  int count = 0;               // readers to program; 0 until Ctrl+C
  QString log_path;            // JSON lines appended; empty for none
  QStringList emulate_values;  // the faults of emulated reader N are value N - 1
};

// Programs every reader the controller lists and every one plugged in later, each in a worker
// process of its own ("program --device PATH --verify --json"): a run keeps the program-wide
// records of one reader, and the protocol's waits of several readers overlap. One line per reader
// as it finishes, a live line on a terminal, one JSON object per reader in the log.
class ReaderBatch : public QObject {
  Q_OBJECT

 public:
  ReaderBatch(CliOutput& output, HidDeviceController& controller, BatchOptions options);
  ~ReaderBatch() override;

  // Opens the log; false, with *error set, when it cannot be written.
  bool OpenLog(QString* error);
  // Runs until --count readers have finished, or Ctrl+C has ended the runs under way. 0 when
  // every reader met was programmed and verified.
  int Run();

 Q_SIGNALS:
  // A run has ended, or Ctrl+C was pressed.
  void Progressed();

 private:
  struct Worker {
    HidDeviceInfo device;
    QProcess* process;
    QElapsedTimer clock;
  };

  void Arrived(const HidDeviceInfo& device);
  void Start(const HidDeviceInfo& device);
  void Ended(Worker* worker);
  void Interrupt();
  void DrawLive();
  void Log(const QJsonObject& entry);
  QStringList WorkerArguments(const HidDeviceInfo& device) const;
  bool CountReached() const;

  CliOutput& output_;
  HidDeviceController& controller_;
  const BatchOptions options_;
  QFile log_;
  QTimer* live_timer_;
  std::vector<std::unique_ptr<Worker>> workers_;
  QStringList plugged_again_;
  int started_ = 0;
  int finished_ = 0;
  bool all_ok_ = true;
  bool interrupted_ = false;
  bool live_shown_ = false;
};
