#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <memory>
#include <vector>

#include "device/hid_device_info.h"
#include "setup/records.h"

class BatchSetup;
class HidDeviceController;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProcess;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class UserInterface;

// What a batch writes and with what.
struct BatchWindowOptions {
  QString program;             // the command-line tool, run once per reader
  QStringList emulate_values;  // the faults of emulated reader N are value N - 1
  QString setup_name;          // the setup as the window shows it
  QString setup_file;          // the window's setup file, as the log names it
  int fixed_setup = 0;         // 1 to 11, or 0 for the custom setup
  QString log_path;            // the log the window suggests
  QString backup_folder;       // where each reader's previous memory is kept when asked for
  bool keep_previous = false;  // whether that is asked for when the window opens
};

// "Program Each Reader": programs each reader plugged in while it is open, and each reader that
// was attached when it opened once the user ticks it, each in a worker process of the tool as
// `kardivo program --each` runs it, logging each run in the tool's JSON lines. One row per run,
// with the worker's progress by transaction.
class BatchWindow : public QWidget {
  Q_OBJECT

 public:
  // The setup is copied now: later edits in the main window change no reader of this batch.
  BatchWindow(HidDeviceController& controller, UserInterface& user, BatchWindowOptions options,
              const T_setup_data& setup_data, QWidget* parent = nullptr);
  ~BatchWindow() override;

  // Whether a worker is running.
  bool RunsUnderWay() const { return !workers_.empty(); }
  int DoneCount() const { return done_; }
  int FailedCount() const { return failed_; }

  // The buttons: starts the batch (the log is opened) or starts it again after Stop, stops it,
  // runs the chosen failed reader again, shows the log's folder.
  void StartClick();
  void StopClick();
  void RetryClick();
  void OpenLogFolderClick();
  // Why no reader can be run (the setup or the tool), empty when the batch can run.
  const QString& CannotRun() const { return cannot_run_; }

 Q_SIGNALS:
  // A reader's run has ended and is logged.
  void RunEnded();
  // The window has been closed: no run is under way any more.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Worker {
    HidDeviceInfo device;
    int row;
    QProcess* process;
    QByteArray output;
    qsizetype read = 0;  // how much of the output has been looked at for progress lines
    QElapsedTimer clock;
    QString start_error;
  };

  void BuildControls();
  void ListAttachedReaders();
  void Arrived(const HidDeviceInfo& device);
  void Removed(const HidDeviceInfo& device);
  void AttachedTicked(QListWidgetItem* item);
  void Queue(const HidDeviceInfo& device);
  void StartWaiting();
  void Start(const HidDeviceInfo& device, int row);
  void ReadProgress(Worker* worker);
  void Ended(Worker* worker);
  void ShowCounts();
  void ShowState();
  void MarkFailed(int row);
  void ShowReason(int row, const QString& reason);
  void ShowRetry();
  void RefuseRuns(const QString& why);
  QString AttachedDevicePath(int row) const;
  void EndRemainingRuns();
  int AddRow(const HidDeviceInfo& device);
  QProgressBar* RowProgress(int row) const;
  bool CountReached() const;
  bool KeepsBackups() const;
  bool Running(const QString& path) const;

  HidDeviceController& controller_;
  UserInterface& user_;
  const BatchWindowOptions options_;
  std::unique_ptr<BatchSetup> setup_;
  QString setup_error_;
  QString cannot_run_;
  const int null_device_;
  int log_ = -1;
  int workers_at_once_ = 1;

  QLabel* setup_label_;
  QLabel* sha_label_;
  QSpinBox* count_;
  QLineEdit* log_path_;
  QCheckBox* keep_previous_;
  QListWidget* attached_;
  QTableWidget* runs_;
  QLabel* counts_;
  QLabel* state_;
  QPushButton* start_;
  QPushButton* stop_;
  QPushButton* retry_;
  QPushButton* open_log_folder_;
  QPushButton* close_;

  std::vector<std::unique_ptr<Worker>> workers_;
  struct Waiting {
    HidDeviceInfo device;
    int row;
  };
  std::deque<Waiting> waiting_;
  // Each row's reader and whether its last run failed, by row.
  std::vector<HidDeviceInfo> row_devices_;
  std::vector<bool> row_failed_;
  QStringList plugged_again_;
  bool started_ = false;
  bool stopped_ = false;
  bool close_when_ended_ = false;
  int taken_ = 0;
  int done_ = 0;
  int failed_ = 0;
};
