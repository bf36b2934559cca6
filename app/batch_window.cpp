/*
 * Runs one command-line worker process for each reader, several at a time, and shows every run in
 * a table row. A reader that arrives or is ticked goes through Queue into waiting_; StartWaiting
 * gives it a worker while there is room, ReadProgress moves its bar, and Ended logs the result,
 * frees the place and calls StartWaiting again. started_, stopped_ and cannot_run_ decide whether
 * new runs may begin, while taken_, done_ and failed_ are held against the wanted count. Stopping
 * only asks the workers to end: their results still come in through Ended.
 */
#include "app/batch_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <csignal>

#include "cli/batch_setup.h"
#include "cli/batch_worker.h"
#include "cli/worker_budget.h"
#include "core/message_text.h"
#include "core/user_interface.h"
#include "device/device_identity.h"
#include "device/hid_device_controller.h"
#include "keys/setup_record_texts.h"
#include "protocol/reader_image.h"

namespace {

// The order is that of the header labels in BuildControls. kColumns is the number of columns, so a
// new column goes before it.
enum Column { kDevice, kPhysicalPath, kSerial, kProgress, kResult, kSeconds, kReason, kColumns };
constexpr int kMaximumCount = 9999;
// The attached readers' list stays small: the runs' table is what the batch is watched in.
constexpr int kAttachedRowsShown = 6;
// Wide enough at first for a row's reason to be read whole.
constexpr int kCharactersAcross = 150;
// These are the statuses that RunReason can put into words; Ended reads them from the run's log
// entry, where 0 is success.
constexpr int kReaderNotFoundStatus = 2;
constexpr int kReadBackDiffersStatus = 6;
constexpr int kCrcErrorStatus = 11;
constexpr int kVerifyErrorStatus = 12;
constexpr int kNoReplyStatus = 13;
constexpr int kUserAbortStatus = 14;
constexpr int kSendFailedStatus = 15;
// A run's end cannot take longer than its last transaction's wait.
constexpr int kEndWaitMs = 30000;

// How much of a failed row's background is red: enough to spot, little enough that the palette's
// text stays readable on it, light or dark.
constexpr float kFailedRowRed = 0.3F;

// Moves each colour channel three tenths of the way to red: white (1, 1, 1) becomes (1, 0.7, 0.7)
// and black (0, 0, 0) becomes (0.3, 0, 0).
QColor FailedRowColour(const QColor& base) {
  const QColor red(Qt::red);
  const auto mix = [](float from, float to) { return from + (to - from) * kFailedRowRed; };
  return QColor::fromRgbF(mix(base.redF(), red.redF()), mix(base.greenF(), red.greenF()),
                          mix(base.blueF(), red.blueF()));
}

// What Program would refuse to write: its own message, or empty.
QString SetupRefusal(const T_setup_data& setup_data, int fixed_setup) {
  // The image is built only for its outcome and then dropped, so a setup that cannot be written is
  // refused once, before any reader is touched.
  const SetupRecordTexts texts(setup_data);
  return BuildReaderImage(setup_data, static_cast<uint8_t>(fixed_setup),
                          texts.SlotText(kTrack2PreambleSlot), texts.SlotText(kTrack2PostambleSlot))
      .outcome.message;
}

// Why a worker's run failed, in the window's words where its status says it, in the tool's
// otherwise.
QString RunReason(int status, const QString& tool_message) {
  switch (status) {
    case kReaderNotFoundStatus:
      return BatchWindow::tr("the reader was not found, or this user may not open it");
    case kReadBackDiffersStatus:
      return BatchWindow::tr("the reader's memory differs from the setup after writing");
    case kCrcErrorStatus:
      return BatchWindow::tr("CRC error in the data to the reader: check the connection");
    case kVerifyErrorStatus:
      return BatchWindow::tr("verify error: the reader did not keep what was written");
    case kNoReplyStatus:
      return BatchWindow::tr("no reply from the reader: check the connection");
    case kUserAbortStatus:
      return BatchWindow::tr("stopped by the user: not all data was programmed");
    case kSendFailedStatus:
      return BatchWindow::tr("the data could not be sent to the reader: check the connection");
    default:
      return tool_message;
  }
}

}  // namespace

BatchWindow::BatchWindow(HidDeviceController& controller, UserInterface& user,
                         BatchWindowOptions options, const T_setup_data& setup_data,
                         QWidget* parent)
    : QWidget(parent, Qt::Window),
      controller_(controller),
      user_(user),
      options_(std::move(options)),
      setup_(std::make_unique<BatchSetup>()),
      null_device_(::open("/dev/null", O_RDWR | O_CLOEXEC)),
      workers_at_once_(WorkersAtOnce()) {
  setObjectName(QStringLiteral("BatchWindow"));
  setWindowTitle(tr("Program Each Reader"));
  const QString fixed =
      options_.fixed_setup > 0 ? QString::number(options_.fixed_setup) : QString();
  // A fixed setup of 0 or less is passed on as an empty text. The message that Prepare leaves in
  // setup_error_ is wrapped here and decides the next test.
  if (!setup_->Prepare(options_.setup_file, fixed, setup_data, &setup_error_))
    setup_error_ = tr("The setup cannot be copied for the batch: %1").arg(setup_error_);
  // The first reason found is kept. The window opens all the same: the state line shows the reason
  // and StartClick refuses with it.
  if (!setup_error_.isEmpty())
    cannot_run_ = setup_error_;
  else if (const QString refusal = SetupRefusal(setup_data, options_.fixed_setup);
           !refusal.isEmpty())
    cannot_run_ = refusal;
  else if (options_.program.isEmpty())
    cannot_run_ =
        tr("cannot start the command-line tool kardivo: not found beside kardivo-setup "
           "or on PATH");
  BuildControls();
  // With an average character of 8 pixels this asks for 1200, cut to the screen's width; the
  // layout's own hint still wins when it is wider.
  const int across = std::min(fontMetrics().averageCharWidth() * kCharactersAcross,
                              screen()->availableGeometry().width());
  resize(std::max(sizeHint().width(), across), sizeHint().height());
  // Readers present now go into the tick list; only those reported after the connections below are
  // queued by themselves.
  ListAttachedReaders();
  connect(&controller_, &HidDeviceController::Arrival, this, &BatchWindow::Arrived);
  connect(&controller_, &HidDeviceController::Removal, this, &BatchWindow::Removed);
  ShowCounts();
  ShowState();
}

BatchWindow::~BatchWindow() {
  // The runs must end while both descriptors are still open, as Ended appends to log_ for each of
  // them.
  EndRemainingRuns();
  // Every log line was written and checked as its reader finished; /dev/null holds nothing.
  if (log_ >= 0) (void)::close(log_);
  if (null_device_ >= 0) (void)::close(null_device_);
}

void BatchWindow::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  setup_label_ = new QLabel(IsolatedText(options_.setup_name), this);
  setup_label_->setObjectName(QStringLiteral("SetupName"));
  setup_label_->setAccessibleName(tr("Setup to write"));
  form->addRow(tr("Setup:"), setup_label_);
  const QString sha = setup_->LogFields().value(QStringLiteral("setup_sha256")).toString();
  // Without a checksum the line shows why the setup could not be prepared.
  sha_label_ = new QLabel(sha.isEmpty() ? setup_error_ : sha, this);
  sha_label_->setObjectName(QStringLiteral("SetupSha256"));
  sha_label_->setAccessibleName(tr("SHA-256 of the setup"));
  sha_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The checksum keeps its reading order in a right-to-left window, as does the log path below.
  sha_label_->setLayoutDirection(Qt::LeftToRight);
  sha_label_->setWordWrap(true);
  form->addRow(tr("SHA-256:"), sha_label_);
  count_ = new QSpinBox(this);
  count_->setObjectName(QStringLiteral("ReaderCount"));
  count_->setAccessibleName(tr("How many readers"));
  // The lowest value, 0, is shown as the special text and means no limit; CountReached and
  // ShowState both test for a count above 0.
  count_->setRange(0, kMaximumCount);
  count_->setSpecialValueText(tr("until stopped"));
  form->addRow(tr("&Readers:"), count_);
  log_path_ = new QLineEdit(options_.log_path, this);
  log_path_->setObjectName(QStringLiteral("LogFile"));
  log_path_->setAccessibleName(tr("Log file"));
  log_path_->setLayoutDirection(Qt::LeftToRight);
  form->addRow(tr("&Log file:"), log_path_);
  keep_previous_ = new QCheckBox(tr("&Keep each reader's previous setup"), this);
  keep_previous_->setObjectName(QStringLiteral("KeepPrevious"));
  keep_previous_->setAccessibleName(tr("Keep each reader's previous setup before programming"));
  keep_previous_->setChecked(options_.keep_previous);
  keep_previous_->setToolTip(
      tr("Each reader's memory is read and kept in a file under %1 before it is written.")
          .arg(IsolatedText(options_.backup_folder)));
  // The empty label lines the box up with the fields above it.
  form->addRow(QString(), keep_previous_);
  layout->addLayout(form);

  auto* attached_label = new QLabel(
      tr("Readers attached before this window opened are programmed only when ticked:"), this);
  attached_label->setWordWrap(true);
  layout->addWidget(attached_label);
  attached_ = new QListWidget(this);
  attached_->setObjectName(QStringLiteral("AttachedReaders"));
  attached_->setAccessibleName(tr("Readers attached before"));
  // A limit, not a fixed height: with a font 17 pixels high the list grows to 102 pixels at most
  // and scrolls beyond that.
  attached_->setMaximumHeight(attached_->fontMetrics().height() * kAttachedRowsShown);
  attached_label->setBuddy(attached_);
  connect(attached_, &QListWidget::itemChanged, this, &BatchWindow::AttachedTicked);
  layout->addWidget(attached_);

  runs_ = new QTableWidget(0, kColumns, this);
  runs_->setObjectName(QStringLiteral("Runs"));
  runs_->setAccessibleName(tr("Readers of this batch"));
  runs_->setHorizontalHeaderLabels({tr("Device"), tr("Physical path"), tr("Serial"), tr("Progress"),
                                    tr("Result"), tr("Seconds"), tr("Reason")});
  runs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  runs_->setSelectionBehavior(QAbstractItemView::SelectRows);
  runs_->verticalHeader()->hide();
  runs_->setWordWrap(false);
  // Every column fits its contents except the reason, which takes the width left over; the call
  // for that one column must come second to override the general one.
  runs_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  runs_->horizontalHeader()->setSectionResizeMode(kReason, QHeaderView::Stretch);
  connect(runs_, &QTableWidget::itemSelectionChanged, this, &BatchWindow::ShowRetry);
  layout->addWidget(runs_, 1);

  auto* buttons = new QHBoxLayout;
  counts_ = new QLabel(this);
  counts_->setObjectName(QStringLiteral("Counts"));
  counts_->setAccessibleName(tr("Readers done and failed"));
  state_ = new QLabel(this);
  state_->setObjectName(QStringLiteral("BatchState"));
  state_->setAccessibleName(tr("State of the batch"));
  state_->setWordWrap(true);
  start_ = new QPushButton(tr("&Start"), this);
  start_->setObjectName(QStringLiteral("StartBatch"));
  start_->setAccessibleName(tr("Start the batch"));
  stop_ = new QPushButton(tr("S&top"), this);
  stop_->setObjectName(QStringLiteral("StopBatch"));
  stop_->setAccessibleName(tr("Stop the batch"));
  retry_ = new QPushButton(tr("&Retry"), this);
  retry_->setObjectName(QStringLiteral("RetryReader"));
  retry_->setAccessibleName(tr("Run the chosen failed reader again"));
  open_log_folder_ = new QPushButton(tr("Open Log &Folder"), this);
  open_log_folder_->setObjectName(QStringLiteral("OpenLogFolder"));
  open_log_folder_->setAccessibleName(tr("Open the folder of the log file"));
  close_ = new QPushButton(tr("&Close"), this);
  close_->setObjectName(QStringLiteral("CloseBatch"));
  close_->setAccessibleName(tr("Close the window"));
  connect(start_, &QPushButton::clicked, this, &BatchWindow::StartClick);
  connect(stop_, &QPushButton::clicked, this, &BatchWindow::StopClick);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  connect(retry_, &QPushButton::clicked, this, &BatchWindow::RetryClick);
  connect(open_log_folder_, &QPushButton::clicked, this, &BatchWindow::OpenLogFolderClick);
  auto* footer = new QHBoxLayout;
  footer->addWidget(counts_);
  footer->addWidget(state_, 1);
  layout->addLayout(footer);
  buttons->addWidget(open_log_folder_);
  buttons->addStretch(1);
  buttons->addWidget(start_);
  buttons->addWidget(stop_);
  buttons->addWidget(retry_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
}

void BatchWindow::ListAttachedReaders() {
  // Filling in an item counts as a change to it, and itemChanged is already connected to
  // AttachedTicked; the blocker keeps that slot out until the list is complete.
  const QSignalBlocker quiet(attached_);
  for (const HidDeviceInfo& device : controller_.Devices()) {
    if (!LooksLikeReader(DeviceName(device), device.feature_report_length)) continue;
    const QJsonObject identity = PhysicalIdentity(device.path);
    QString text = device.path;
    const QString where = identity.value(QStringLiteral("physical_path")).toString();
    if (!where.isEmpty()) text += QStringLiteral(" (%1)").arg(where);
    auto* item = new QListWidgetItem(IsolatedText(text), attached_);
    // The bare path is kept beside the shown text, which may carry the physical path too;
    // AttachedTicked and Removed find the reader by it.
    item->setData(Qt::UserRole, device.path);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

// taken_ counts readers from the moment they are queued, not when they finish. With a count of 3,
// a fourth is turned away while the first three are still waiting or running.
bool BatchWindow::CountReached() const { return count_->value() > 0 && taken_ >= count_->value(); }

bool BatchWindow::Running(const QString& path) const {
  return std::any_of(workers_.begin(), workers_.end(),
                     [&](const auto& worker) { return worker->device.path == path; });
}

// Arrivals are taken before Start as well: they get a row and wait, because StartWaiting does
// nothing until started_ is set. After Stop they are ignored.
void BatchWindow::Arrived(const HidDeviceInfo& device) {
  if (!LooksLikeReader(DeviceName(device), device.feature_report_length)) return;
  if (stopped_ || CountReached()) return;
  // Its run is failing now that it was gone: it starts again once that run has ended.
  if (Running(device.path)) {
    // Noted once however often it is plugged in during the run; Ended takes the note out and calls
    // back here.
    if (!plugged_again_.contains(device.path)) plugged_again_.append(device.path);
    return;
  }
  // A path that is already waiting keeps its row and its place, and is not counted twice.
  if (std::any_of(waiting_.begin(), waiting_.end(),
                  [&](const Waiting& w) { return w.device.path == device.path; }))
    return;
  Queue(device);
}

// A reader attached before that goes away is no longer one the user may tick; plugged in again,
// it is a reader that arrives.
void BatchWindow::Removed(const HidDeviceInfo& device) {
  // Goes from the last row to the first, as taking a row out moves up those below it. takeItem
  // hands the item over, so it is deleted here.
  for (int row = attached_->count() - 1; row >= 0; --row)
    if (attached_->item(row)->data(Qt::UserRole).toString() == device.path &&
        attached_->item(row)->checkState() == Qt::Unchecked)
      delete attached_->takeItem(row);
}

void BatchWindow::AttachedTicked(QListWidgetItem* item) {
  if (item->checkState() != Qt::Checked) return;
  const QString path = item->data(Qt::UserRole).toString();
  // The reader is looked up afresh, as it may have gone since the list was filled.
  const std::vector<HidDeviceInfo> devices = controller_.Devices();
  const auto device = std::find_if(devices.begin(), devices.end(),
                                   [&](const HidDeviceInfo& d) { return d.path == path; });
  // Both changes below would report itemChanged again. Clearing the flag leaves the item ticked,
  // so without the blocker this slot would run a second time for the same reader.
  const QSignalBlocker quiet(attached_);
  if (stopped_ || CountReached() || device == devices.end()) {
    item->setCheckState(Qt::Unchecked);
    return;
  }
  // Ticked once, programmed once.
  item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
  Queue(*device);
}

// Adds a table row and, in step with it, one entry each to row_devices_ and row_failed_; the three
// share the row number as their index. Rows are not taken out again, so a number held by a waiting
// reader or a worker stays valid.
int BatchWindow::AddRow(const HidDeviceInfo& device) {
  const int row = runs_->rowCount();
  runs_->insertRow(row);
  const QJsonObject identity = PhysicalIdentity(device.path);
  runs_->setItem(row, kDevice, new QTableWidgetItem(device.path));
  runs_->setItem(row, kPhysicalPath,
                 new QTableWidgetItem(identity.value(QStringLiteral("physical_path")).toString()));
  runs_->setItem(row, kSerial,
                 new QTableWidgetItem(identity.value(QStringLiteral("serial")).toString()));
  auto* progress = new QProgressBar(runs_);
  progress->setAccessibleName(tr("Progress of %1").arg(device.path));
  progress->setValue(0);
  // This column holds a widget and no item, which is why loops over a row's columns test each item
  // for null. The other columns get their items now, so later code can set their text directly.
  runs_->setCellWidget(row, kProgress, progress);
  runs_->setItem(row, kResult, new QTableWidgetItem(tr("waiting")));
  runs_->setItem(row, kSeconds, new QTableWidgetItem());
  runs_->setItem(row, kReason, new QTableWidgetItem());
  runs_->scrollToItem(runs_->item(row, kDevice));
  row_devices_.push_back(device);
  row_failed_.push_back(false);
  return row;
}

QProgressBar* BatchWindow::RowProgress(int row) const {
  return qobject_cast<QProgressBar*>(runs_->cellWidget(row, kProgress));
}

void BatchWindow::Queue(const HidDeviceInfo& device) {
  // Counted before StartWaiting, which takes the count back if the reader has already gone.
  ++taken_;
  waiting_.push_back({device, AddRow(device)});
  StartWaiting();
  ShowState();
}

// Starts waiting readers that are still attached while there is room for their workers.
void BatchWindow::StartWaiting() {
  // The conditions are tested again for each reader because Start can end the batch: a worker that
  // cannot be launched sets stopped_ and empties waiting_ through RefuseRuns.
  while (started_ && !stopped_ && !waiting_.empty() &&
         static_cast<int>(workers_.size()) < workers_at_once_) {
    // Copied and taken off the queue first, since Start may clear waiting_ before it returns.
    const Waiting next = waiting_.front();
    waiting_.pop_front();
    const std::vector<HidDeviceInfo> attached = controller_.Devices();
    if (std::any_of(attached.begin(), attached.end(),
                    [&](const HidDeviceInfo& d) { return d.SameDevice(next.device); })) {
      Start(next.device, next.row);
    } else {
      runs_->item(next.row, kResult)->setText(tr("unplugged before its run"));
      // Its place goes back to the batch: with a count of 10, another reader may still come in its
      // stead.
      --taken_;
    }
  }
}

void BatchWindow::Start(const HidDeviceInfo& device, int row) {
  auto worker = std::make_unique<Worker>(
      Worker{device, row, NewBatchWorker(this, null_device_), {}, 0, {}, {}});
  // The slots keep this plain pointer. It stays the same when ownership moves into workers_ below.
  Worker* const started = worker.get();
  QProcess* const process = started->process;
  connect(process, &QProcess::readyReadStandardOutput, this,
          [this, started] { ReadProgress(started); });
  connect(process, &QProcess::finished, this, [this, started] { Ended(started); });
  connect(process, &QProcess::errorOccurred, this, [this, started](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart) return;
    started->start_error = started->process->errorString();
    // The next reader would fail alike: the batch stops here and says why.
    RefuseRuns(tr("cannot start the command-line tool kardivo: %1")
                   .arg(IsolatedText(started->start_error)));
    // Told once start() has returned: the worker is not ended from inside its own start.
    QMetaObject::invokeMethod(
        this, [this, started] { Ended(started); }, Qt::QueuedConnection);
  });
  runs_->item(row, kResult)->setText(tr("programming"));
  started->clock.start();
  // The worker must be in the list before start(), which can report a failed launch before it
  // returns; Ended ignores a worker that it does not find there.
  workers_.push_back(std::move(worker));
  process->start(options_.program,
                 BatchWorkerArguments(device, setup_->WorkerArguments(), options_.emulate_values,
                                      KeepsBackups() ? options_.backup_folder : QString(), true));
}

// The worker's progress lines move the row's bar; its last line tells how the run ended.
void BatchWindow::ReadProgress(Worker* worker) {
  // Output is gathered whole, since Ended needs all of it for the outcome; worker->read marks the
  // first byte not yet looked at. With "abc\nde" the line "abc" is taken, read becomes 4, and "de"
  // waits for its line end.
  worker->output += worker->process->readAllStandardOutput();
  qsizetype end = worker->output.indexOf('\n', worker->read);
  while (end >= 0) {
    int position = 0;
    int of = 0;
    if (BatchProgressLine(worker->output.mid(worker->read, end - worker->read), &position, &of)) {
      QProgressBar* bar = RowProgress(worker->row);
      // The maximum goes first: a progress bar ignores a value outside its range.
      bar->setMaximum(of);
      bar->setValue(position);
    }
    worker->read = end + 1;
    end = worker->output.indexOf('\n', worker->read);
  }
}

void BatchWindow::Ended(Worker* worker) {
  // A worker that failed to start may also be told finished: it is logged once.
  if (std::none_of(workers_.begin(), workers_.end(),
                   [worker](const auto& w) { return w.get() == worker; }))
    return;
  // Takes in whatever the worker wrote since the last signal, so that its closing line is there
  // for the outcome.
  ReadProgress(worker);
  const double seconds = static_cast<double>(worker->clock.elapsed()) / 1000.0;
  const QJsonObject entry = BatchLogEntry(
      worker->device, BatchWorkerOutcome(*worker->process, worker->output, worker->start_error),
      seconds, setup_->LogFields(), KeepsBackups());
  if (log_ >= 0) {
    // A log that fails once is closed and set to -1, so the error is told a single time and later
    // runs skip the log.
    if (const QString why = AppendBatchLogLine(log_, entry); !why.isEmpty()) {
      (void)::close(log_);  // already failed, and told now
      log_ = -1;
      user_.ShowError(tr("The log %1 cannot be written: %2\r\rThe runs go on without it.")
                          .arg(IsolatedText(log_path_->text()), IsolatedText(why)));
    }
  }
  const int status = entry.value(QStringLiteral("status")).toInt();
  const int row = worker->row;
  QTableWidgetItem* result = runs_->item(row, kResult);
  if (status == 0) {
    ++done_;
    result->setText(tr("done"));
    // Fills the bar even if the last progress line fell short of the end.
    RowProgress(row)->setValue(RowProgress(row)->maximum());
  } else {
    ++failed_;
    result->setText(status == kUserAbortStatus ? tr("stopped") : tr("failed"));
    const QString message = entry.value(QStringLiteral("message")).toString();
    result->setToolTip(message);
    // For a worker that never started, RefuseRuns has already put the full reason in cannot_run_.
    ShowReason(row, worker->start_error.isEmpty() ? RunReason(status, message) : cannot_run_);
    MarkFailed(row);
  }
  // One decimal is shown: 12345 ms is 12.345 seconds and reads 12.3.
  runs_->item(row, kSeconds)->setText(QString::number(seconds, 'f', 1));

  // Copied because the worker is destroyed two lines below, while its device is still needed.
  const HidDeviceInfo device = worker->device;
  // Deleted later, as this may be running inside a signal of that very process.
  worker->process->deleteLater();
  std::erase_if(workers_, [worker](const auto& w) { return w.get() == worker; });
  // Only after the worker has left workers_: before that, Arrived would find the path still
  // running and merely note it again.
  if (plugged_again_.removeAll(device.path) > 0) Arrived(device);
  StartWaiting();
  ShowCounts();
  ShowState();
  Q_EMIT RunEnded();
  // The close that the user confirmed during the runs is made now, after the last of them.
  if (close_when_ended_ && workers_.empty()) close();
}

// A plain beep and the row in a colour of its own, made from the palette so that its text stays
// readable; the result and the reason say it in words.
void BatchWindow::MarkFailed(int row) {
  user_.Beep();
  // Set before ShowRetry, which reads it. The failed row may be the chosen one, and Retry must
  // then become available.
  row_failed_[row] = true;
  const QPalette& colours = runs_->palette();
  const QColor background = FailedRowColour(colours.color(QPalette::Base));
  for (int column = 0; column < kColumns; ++column)
    if (QTableWidgetItem* item = runs_->item(row, column)) {
      item->setBackground(background);
      item->setForeground(colours.color(QPalette::Text));
    }
  ShowRetry();
}

void BatchWindow::ShowReason(int row, const QString& reason) {
  QTableWidgetItem* item = runs_->item(row, kReason);
  item->setText(reason);
  item->setToolTip(reason);
}

// No reader is started any more: each would fail for the same reason.
void BatchWindow::RefuseRuns(const QString& why) {
  // Set before StopClick, whose ShowState then already gives the reason. Nothing here clears it,
  // so Start and Retry stay refused for the life of the window.
  cannot_run_ = why;
  if (!stopped_) StopClick();
  ShowState();
}

// The device path of the row's reader while it is attached, otherwise empty.
QString BatchWindow::AttachedDevicePath(int row) const {
  // Matched with SameDevice and not by path alone, as StartWaiting does before a run.
  for (const HidDeviceInfo& device : controller_.Devices())
    if (device.SameDevice(row_devices_[row])) return device.path;
  return {};
}

// Retry is offered for a chosen failed row while the batch runs and the row's reader is not;
// a reader unplugged meanwhile is told when Retry is pressed.
void BatchWindow::ShowRetry() {
  // The current row is -1 when none is chosen.
  const int row = runs_->currentRow();
  const bool failed = row >= 0 && row < static_cast<int>(row_failed_.size()) && row_failed_[row];
  retry_->setEnabled(failed && started_ && !stopped_ && cannot_run_.isEmpty() &&
                     !Running(row_devices_[row].path));
}

void BatchWindow::RetryClick() {
  const int row = runs_->currentRow();
  // Clearing the failed mark below also keeps a second press from queueing the row twice.
  if (row < 0 || row >= static_cast<int>(row_failed_.size()) || !row_failed_[row]) return;
  if (!started_ || stopped_ || !cannot_run_.isEmpty() || Running(row_devices_[row].path)) return;
  if (AttachedDevicePath(row).isEmpty()) {
    user_.ShowError(
        tr("The reader %1 is no longer attached.").arg(IsolatedText(row_devices_[row].path)));
    return;
  }
  // The row runs again; the log keeps both runs.
  row_failed_[row] = false;
  // The reader leaves the failed count but stays in taken_, so a retry needs no free place: with 5
  // of 5 taken it still runs. done_ + failed_ falls to 4, and the batch counts as unfinished
  // again.
  --failed_;
  for (int column = 0; column < kColumns; ++column)
    if (QTableWidgetItem* item = runs_->item(row, column)) {
      // An empty brush gives the cell back its ordinary palette colours.
      item->setBackground(QBrush());
      item->setForeground(QBrush());
    }
  runs_->item(row, kResult)->setText(tr("waiting"));
  runs_->item(row, kResult)->setToolTip(QString());
  ShowReason(row, QString());
  runs_->item(row, kSeconds)->setText(QString());
  RowProgress(row)->setValue(0);
  // The row number is used again, so the new run shows in the old row.
  waiting_.push_back({row_devices_[row], row});
  StartWaiting();
  ShowCounts();
  ShowState();
}

void BatchWindow::OpenLogFolderClick() {
  // A relative path is resolved against the working folder; /data/batch/log.txt gives /data/batch.
  const QString folder = QFileInfo(log_path_->text().trimmed()).absolutePath();
  if (!QDir(folder).exists() || !QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
    user_.ShowError(tr("The folder %1 cannot be opened.").arg(IsolatedText(folder)));
}

void BatchWindow::ShowCounts() {
  counts_->setText(tr("Done: %1  Failed: %2").arg(done_).arg(failed_));
}

void BatchWindow::ShowState() {
  // Both outcomes count towards the end, so failed readers use up the count too. With a count of 0
  // the batch is never finished.
  const bool finished = count_->value() > 0 && done_ + failed_ >= count_->value();
  QString state;
  // The first case that fits is shown, so the order matters: a reason not to run hides all else,
  // and a stopped batch says so even if its count is complete.
  if (!cannot_run_.isEmpty())
    state = tr("The batch cannot run: %1").arg(cannot_run_);
  else if (!started_)
    state = tr("Press Start: readers plugged in from now on are programmed as they arrive.");
  else if (stopped_ && RunsUnderWay())
    state = tr("Stopping: the runs under way are ending.");
  else if (stopped_)
    state = tr("Stopped.");
  else if (finished)
    state = tr("All %1 readers have had their run.").arg(count_->value());
  else
    state = tr("Plug in the next reader.");
  state_->setText(state);
  // After Stop, once the runs have ended, the batch may start again.
  start_->setEnabled(!started_ || (stopped_ && !RunsUnderWay() && !finished));
  stop_->setEnabled(started_ && !stopped_ && !finished);
  // started_ stays set after Stop, so the count, the log and the backup choice are fixed from the
  // first Start on. Ended relies on this when it asks KeepsBackups again for the log entry.
  count_->setEnabled(!started_);
  log_path_->setEnabled(!started_);
  keep_previous_->setEnabled(!started_);
  ShowRetry();
}

bool BatchWindow::KeepsBackups() const {
  // Without a backup folder nothing is kept, whatever the box says.
  return keep_previous_->isChecked() && !options_.backup_folder.isEmpty();
}

void BatchWindow::StartClick() {
  // The same rule as for the button: a first start, or a new one once a stopped batch has no runs
  // left.
  if (started_ && (!stopped_ || RunsUnderWay())) return;
  if (!cannot_run_.isEmpty()) {
    user_.ShowError(cannot_run_);
    return;
  }
  const QString path = log_path_->text().trimmed();
  // The log is opened at the first start only; a later start goes on with the same descriptor. An
  // empty path means a batch without a log.
  if (!started_ && !path.isEmpty()) {
    QString error;
    const bool folder_made = QDir().mkpath(QFileInfo(path).absolutePath());
    if (folder_made) log_ = OpenBatchLog(path, &error);
    if (!folder_made || log_ < 0) {
      user_.ShowError(
          tr("The log %1 cannot be written. %2").arg(IsolatedText(path), IsolatedText(error)));
      return;
    }
  }
  started_ = true;
  stopped_ = false;
  // Readers ticked or plugged in past the count are left waiting.
  while (count_->value() > 0 && taken_ > count_->value()) {
    runs_->item(waiting_.back().row, kResult)->setText(tr("not started"));
    waiting_.pop_back();
    --taken_;
  }
  StartWaiting();
  ShowState();
}

// No reader is started any more; the runs under way end with the reader's user-abort report and
// are logged as they end.
void BatchWindow::StopClick() {
  if (!started_ || stopped_) return;
  stopped_ = true;
  for (const Waiting& waiting : waiting_)
    runs_->item(waiting.row, kResult)->setText(tr("not started"));
  waiting_.clear();
  // A process that is not running has the id 0, and kill() with 0 would signal this program's own
  // process group. The workers stay in workers_ until Ended removes them.
  for (const auto& worker : workers_)
    if (const qint64 pid = worker->process->processId(); pid > 0)
      ::kill(static_cast<pid_t>(pid), SIGTERM);
  ShowState();
}

// Escape closes the window, as it closes a dialog: a key no control of the window takes.
void BatchWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Goes through closeEvent, so the question about runs under way is still asked.
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void BatchWindow::closeEvent(QCloseEvent* event) {
  if (!RunsUnderWay()) {
    event->accept();
    Q_EMIT Closed();
    return;
  }
  // The window stays open while runs are under way. A yes sets close_when_ended_, and Ended closes
  // the window after the last worker; a no leaves the runs alone.
  event->ignore();
  // Already agreed to: a further attempt to close does not ask again.
  if (close_when_ended_) return;
  if (!user_.AskYesNo(tr("Readers are being programmed.\r\rStop their runs and close the window "
                         "once they have ended?")))
    return;
  close_when_ended_ = true;
  StopClick();
}

// The window goes with runs under way (the program ends): they are stopped, and logged as they
// end.
void BatchWindow::EndRemainingRuns() {
  if (workers_.empty()) return;
  // Keeps Ended from calling close() on a window that is being destroyed.
  close_when_ended_ = false;
  StopClick();
  // Ended takes the worker out of the list, so the front is a new one each time round.
  while (!workers_.empty()) {
    // Waiting can deliver the finished signal, and Ended then runs from its slot and destroys the
    // worker. The call below is for when that did not happen; otherwise Ended only compares the
    // pointer, finds no match and returns.
    Worker* const worker = workers_.front().get();
    (void)worker->process->waitForFinished(kEndWaitMs);  // ends it by force when it does not
    Ended(worker);
  }
}
