// File > Program Each Reader: the batch window with emulated readers, its workers the built tool
// (the system's devices hidden behind an empty umockdev tree, the waits cut to a share of their
// length through KARDIVO_WAIT_PERCENT), its log against the tool's own.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <memory>
#include <vector>

#include "app/batch_window.h"
#include "app/language.h"
#include "backends/emulated/emulated_fault.h"
#include "backends/emulated/emulated_reader_source.h"
#include "device/hid_device_controller.h"
#include "keys/sequence_encoder.h"
#include "setup/setup_files.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/opened_urls.h"
#include "tests/support/rendered_text.h"
#include "tests/support/test_reader.h"

namespace {

constexpr int kRunWaitMs = 120000;
enum Column { kDevice, kPhysicalPath, kSerial, kProgress, kResult, kSeconds, kReason };

class BatchWindowTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    ASSERT_TRUE(empty_system.isValid());
    // For the workers only: the test itself sees the variables but loads nothing by them.
    qputenv("LD_PRELOAD", "libumockdev-preload.so.0");
    qputenv("UMOCKDEV_DIR", QFile::encodeName(empty_system.path()));
    qputenv("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    SetWaitPercent(2);
  }
  void TearDown() override {
    for (const char* name : {"LD_PRELOAD", "UMOCKDEV_DIR", "XDG_DATA_HOME", "KARDIVO_WAIT_PERCENT"})
      qunsetenv(name);
    GuiFixture::TearDown();
  }
  static void SetWaitPercent(int percent) {
    qputenv("KARDIVO_WAIT_PERCENT", QByteArray::number(percent));
  }
  // The protocol's own waits: a run lasts long enough to be stopped in the middle.
  static void SetFullWaits() { qunsetenv("KARDIVO_WAIT_PERCENT"); }

  // The main window with `attached` emulated readers listed; the workers make reader N with the
  // faults of faults[N - 1].
  void StartWithReaders(int attached, const QStringList& faults) {
    StartShown();
    auto controller = std::make_unique<HidDeviceController>();
    for (int i = 0; i < attached; ++i) AddReader(*controller, faults.value(i));
    Main().SetHidCtl(std::move(controller));
    Main().HidCtl()->Rescan();
    Main().SetBatchTool(QStringLiteral(KARDIVO_CLI), faults);
  }
  void AddReader(HidDeviceController& controller, const QString& faults) {
    readers.push_back(std::make_unique<TestReader>(*ParseEmulatedFaults(faults, nullptr)));
    ListEmulatedReader(controller, *readers.back());
  }
  // A reader plugged in now: emulated:N for the N-th reader of the test.
  void PlugIn() {
    AddReader(*Main().HidCtl(), QString());
    Main().HidCtl()->Rescan();
  }

  BatchWindow& OpenBatch() {
    Main().findChild<QAction*>(QStringLiteral("ProgramEachReader1"))->trigger();
    BatchWindow* batch = Main().Batch();
    EXPECT_NE(batch, nullptr);
    spy = std::make_unique<QSignalSpy>(batch, &BatchWindow::RunEnded);
    batch->findChild<QLineEdit*>(QStringLiteral("LogFile"))->setText(LogFile());
    return *batch;
  }
  void ClickStart(BatchWindow& batch) {
    QTest::mouseClick(batch.findChild<QPushButton*>(QStringLiteral("StartBatch")), Qt::LeftButton);
  }
  // The batch window with one reader plugged in and started, at the protocol's own waits.
  BatchWindow& StartOneRun() {
    SetFullWaits();
    StartWithReaders(0, {""});
    BatchWindow& batch = OpenBatch();
    ClickStart(batch);
    PlugIn();
    return batch;
  }
  // Waits until `runs` runs in all have ended.
  void WaitForRuns(int runs) {
    while (spy->count() < runs) ASSERT_TRUE(spy->wait(kRunWaitMs)) << spy->count() << " ended";
  }
  static QTableWidget& Runs(BatchWindow& batch) {
    return *batch.findChild<QTableWidget*>(QStringLiteral("Runs"));
  }
  static QListWidget& Attached(BatchWindow& batch) {
    return *batch.findChild<QListWidget*>(QStringLiteral("AttachedReaders"));
  }
  // The row of a device, -1 when it has none.
  static int RowOf(BatchWindow& batch, const QString& device) {
    QTableWidget& runs = Runs(batch);
    for (int row = 0; row < runs.rowCount(); ++row)
      if (runs.item(row, kDevice)->text() == device) return row;
    return -1;
  }
  static QString Reason(BatchWindow& batch, const QString& device) {
    const int row = RowOf(batch, device);
    return row < 0 ? QString() : Runs(batch).item(row, kReason)->text();
  }
  static QString State(BatchWindow& batch) {
    return batch.findChild<QLabel*>(QStringLiteral("BatchState"))->text();
  }
  static QPushButton& Button(BatchWindow& batch, const char* name) {
    return *batch.findChild<QPushButton*>(QLatin1String(name));
  }
  static QString Result(BatchWindow& batch, const QString& device) {
    const int row = RowOf(batch, device);
    return row < 0 ? QString() : Runs(batch).item(row, kResult)->text();
  }

  QString LogFile() const { return dir.filePath("window.jsonl"); }
  static std::vector<QJsonObject> Entries(const QString& log) {
    std::vector<QJsonObject> entries;
    QFile file(log);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << log.toStdString();
    for (const QByteArray& line : file.readAll().split('\n'))
      if (!line.isEmpty()) entries.push_back(QJsonDocument::fromJson(line).object());
    return entries;
  }
  static QStringList Devices(const std::vector<QJsonObject>& entries) {
    QStringList devices;
    for (const QJsonObject& entry : entries)
      devices << entry.value(QStringLiteral("device")).toString();
    return devices;
  }

  QTemporaryDir empty_system;
  std::vector<std::unique_ptr<TestReader>> readers;
  std::unique_ptr<QSignalSpy> spy;
};

// Readers attached when the window opens wait apart, untouched, until ticked; one plugged in
// after Start is programmed as it arrives.
TEST_F(BatchWindowTest, AttachedReadersWaitUntilTickedLateOnesRunAtOnce) {
  StartWithReaders(2, {"", "", ""});
  BatchWindow& batch = OpenBatch();
  ASSERT_EQ(Attached(batch).count(), 2);
  ClickStart(batch);
  EXPECT_EQ(Runs(batch).rowCount(), 0);
  EXPECT_FALSE(batch.RunsUnderWay());

  PlugIn();
  WaitForRuns(1);
  EXPECT_EQ(Result(batch, QStringLiteral("emulated:3")), QStringLiteral("done"));
  EXPECT_EQ(RowOf(batch, QStringLiteral("emulated:1")), -1);
  EXPECT_EQ(RowOf(batch, QStringLiteral("emulated:2")), -1);
  const QProgressBar* bar = qobject_cast<QProgressBar*>(
      Runs(batch).cellWidget(RowOf(batch, QStringLiteral("emulated:3")), kProgress));
  EXPECT_GT(bar->maximum(), 100) << "the bar counts the run's transactions";
  EXPECT_EQ(bar->value(), bar->maximum());

  Attached(batch).item(1)->setCheckState(Qt::Checked);
  WaitForRuns(2);
  EXPECT_EQ(Result(batch, QStringLiteral("emulated:2")), QStringLiteral("done"));
  EXPECT_EQ(RowOf(batch, QStringLiteral("emulated:1")), -1);
  EXPECT_EQ(batch.findChild<QLabel*>(QStringLiteral("Counts"))->text(),
            QStringLiteral("Done: 2  Failed: 0"));
  EXPECT_EQ(Devices(Entries(LogFile())),
            QStringList({QStringLiteral("emulated:3"), QStringLiteral("emulated:2")}));
  for (const auto& reader : readers)
    EXPECT_EQ(reader->TransactionCount(), 0) << "the window itself talks to no reader";
}

// One reader with a CRC error among good ones: its run fails, beeps and is marked; the others
// are done.
TEST_F(BatchWindowTest, AFaultyReaderFailsAlone) {
  StartWithReaders(0, {"", "crc@7", ""});
  BatchWindow& batch = OpenBatch();
  ClickStart(batch);
  for (int i = 0; i < 3; ++i) PlugIn();
  WaitForRuns(3);
  EXPECT_EQ(Result(batch, QStringLiteral("emulated:1")), QStringLiteral("done"));
  EXPECT_EQ(Result(batch, QStringLiteral("emulated:2")), QStringLiteral("failed"));
  EXPECT_EQ(Result(batch, QStringLiteral("emulated:3")), QStringLiteral("done"));
  const int failed_row = RowOf(batch, QStringLiteral("emulated:2"));
  EXPECT_EQ(Runs(batch).item(failed_row, kResult)->toolTip(),
            QStringLiteral("CRC Error in data to USB Kardivo III! Check connection."));
  EXPECT_NE(Runs(batch).item(failed_row, kDevice)->background(),
            Runs(batch).item(RowOf(batch, QStringLiteral("emulated:1")), kDevice)->background());
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(batch.DoneCount(), 2);
  EXPECT_EQ(batch.FailedCount(), 1);
  const std::vector<QJsonObject> entries = Entries(LogFile());
  ASSERT_EQ(entries.size(), 3U);
  for (const QJsonObject& entry : entries)
    EXPECT_EQ(entry.value(QStringLiteral("status")).toInt(),
              entry.value(QStringLiteral("device")) == QStringLiteral("emulated:2") ? 11 : 0);
}

// Stop ends the run under way with the reader's user-abort report, logged; no reader plugged in
// afterwards is started.
TEST_F(BatchWindowTest, StopEndsTheRunsUnderWayAndLogsThem) {
  SetFullWaits();
  StartWithReaders(0, {"", ""});
  BatchWindow& batch = OpenBatch();
  ClickStart(batch);
  PlugIn();
  QProgressBar* bar = qobject_cast<QProgressBar*>(Runs(batch).cellWidget(0, kProgress));
  ASSERT_NE(bar, nullptr);
  QSignalSpy moved(bar, &QProgressBar::valueChanged);
  ASSERT_TRUE(moved.wait(kRunWaitMs));
  QTest::mouseClick(batch.findChild<QPushButton*>(QStringLiteral("StopBatch")), Qt::LeftButton);
  WaitForRuns(1);
  EXPECT_EQ(Result(batch, QStringLiteral("emulated:1")), QStringLiteral("stopped"));
  PlugIn();
  EXPECT_EQ(Runs(batch).rowCount(), 1);
  const std::vector<QJsonObject> entries = Entries(LogFile());
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0].value(QStringLiteral("status")), 14);
  EXPECT_EQ(entries[0].value(QStringLiteral("result")), QStringLiteral("aborted by the user"));
}

// Closing during a run asks; No keeps the window and its run, Yes stops the run and closes the
// window once the run is logged.
TEST_F(BatchWindowTest, ClosingAsksWhileRunsAreUnderWay) {
  BatchWindow& batch = StartOneRun();
  ASSERT_TRUE(batch.RunsUnderWay());
  ui.yes_no_answers = {false};
  EXPECT_FALSE(batch.close());
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].kind, FakeUi::Message::Question);
  EXPECT_TRUE(batch.RunsUnderWay());

  ui.yes_no_answers = {true};
  QSignalSpy gone(&batch, &QObject::destroyed);
  EXPECT_FALSE(batch.close());
  ASSERT_TRUE(gone.wait(kRunWaitMs));
  EXPECT_EQ(Main().Batch(), nullptr);
  EXPECT_TRUE(Controls().BitBtn1->isEnabled());
  const std::vector<QJsonObject> entries = Entries(LogFile());
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0].value(QStringLiteral("status")), 14);
}

// While the batch window is open the main window's own reader buttons and items are off.
TEST_F(BatchWindowTest, TheMainWindowLeavesTheReadersToTheBatch) {
  StartWithReaders(0, {});
  const auto reader_controls = [this] {
    std::vector<bool> enabled{Controls().BitBtn1->isEnabled(), Controls().Button1->isEnabled()};
    for (const char* name : {"ReadFromReader1", "CompareWithReader1", "RestoreReader1"})
      enabled.push_back(Main().findChild<QAction*>(QLatin1String(name))->isEnabled());
    return enabled;
  };
  BatchWindow& batch = OpenBatch();
  EXPECT_EQ(reader_controls(), std::vector<bool>(5, false));
  EXPECT_TRUE(batch.close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Main().Batch(), nullptr);
  EXPECT_EQ(reader_controls(), std::vector<bool>(5, true));
}

// The window's log line for a reader is the tool's for the same setup file, but for the time and
// the seconds.
TEST_F(BatchWindowTest, TheLogIsTheTools) {
  const QString setup = dir.filePath("shop.stp");
  {
    auto data = std::make_unique<T_setup_data>();
    SetDefaultSetup(*data);
    data->min_chars = 7;
    QFile file(setup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(data.get()), sizeof(T_setup_data)),
              static_cast<qint64>(sizeof(T_setup_data)));
  }
  QFile settings(SettingsFile());
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  ASSERT_EQ(settings.write(GeneralSettingsNaming(setup)), 10000);
  settings.close();

  const QString tool_log = dir.filePath("tool.jsonl");
  QProcess tool;
  tool.start(QStringLiteral(KARDIVO_CLI), {"program", "--each", "--count", "1", "--log", tool_log,
                                           "--emulate-reader", "--", setup});
  ASSERT_TRUE(tool.waitForFinished(kRunWaitMs));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

  StartWithReaders(0, {""});
  BatchWindow& batch = OpenBatch();
  ClickStart(batch);
  PlugIn();
  WaitForRuns(1);

  std::vector<QJsonObject> window = Entries(LogFile());
  std::vector<QJsonObject> tools = Entries(tool_log);
  ASSERT_EQ(window.size(), 1U);
  ASSERT_EQ(tools.size(), 1U);
  for (auto* entry : {&window[0], &tools[0]}) {
    EXPECT_TRUE(entry->contains(QStringLiteral("time")));
    EXPECT_GT(entry->take(QStringLiteral("seconds")).toDouble(), 0.0);
    entry->remove(QStringLiteral("time"));
  }
  EXPECT_EQ(window[0], tools[0]) << QJsonDocument(window[0]).toJson().toStdString()
                                 << QJsonDocument(tools[0]).toJson().toStdString();
  EXPECT_EQ(window[0].value(QStringLiteral("setup_file")), setup);
}

// With "Keep each reader's previous setup" each worker keeps the reader's memory in a file under
// the user's data folder before writing, and the log names the file and what it held.
TEST_F(BatchWindowTest, KeepingThePreviousSetupLogsEachBackup) {
  StartWithReaders(0, {""});
  BatchWindow& batch = OpenBatch();
  QCheckBox* keep = batch.findChild<QCheckBox*>(QStringLiteral("KeepPrevious"));
  ASSERT_NE(keep, nullptr);
  keep->setChecked(true);
  ClickStart(batch);
  EXPECT_FALSE(keep->isEnabled());
  PlugIn();
  WaitForRuns(1);
  EXPECT_EQ(Result(batch, QStringLiteral("emulated:1")), QStringLiteral("done"));
  const std::vector<QJsonObject> entries = Entries(LogFile());
  ASSERT_EQ(entries.size(), 1U);
  const QString backup = entries[0].value(QStringLiteral("backup")).toString();
  EXPECT_TRUE(backup.startsWith(dir.filePath("data/kardivo-setup/backups/")))
      << backup.toStdString();
  QFile kept(backup);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  const QByteArray memory = kept.readAll();
  EXPECT_EQ(memory.size(), 105);
  EXPECT_EQ(
      entries[0].value(QStringLiteral("previous_sha256")).toString(),
      QString::fromLatin1(QCryptographicHash::hash(memory, QCryptographicHash::Sha256).toHex()));
}

// The window fits a 1024 x 768 screen at the smallest and largest font sizes.
TEST_F(BatchWindowTest, FitsAtNineToFourteenPoints) {
  const QFont before = QApplication::font();
  StartWithReaders(0, {});
  for (const int points : {9, 14}) {
    QFont font = before;
    font.setPointSize(points);
    QApplication::setFont(font);
    auto batch = std::make_unique<BatchWindow>(*Main().HidCtl(), ui, BatchWindowOptions{},
                                               Main().Records().setup_data);
    const QSize needed = batch->minimumSizeHint();
    EXPECT_LE(needed.width(), 1024) << points << " pt";
    EXPECT_LE(needed.height(), 768) << points << " pt";
  }
  QApplication::setFont(before);
}

// In Hebrew the window runs right to left with its own texts; every control is named for screen
// readers.
TEST_F(BatchWindowTest, HebrewRightToLeftAndNamedControls) {
  ASSERT_TRUE(InstallLanguage(QStringLiteral("he")));
  StartWithReaders(1, {""});
  BatchWindow& batch = OpenBatch();
  EXPECT_EQ(batch.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(batch.windowTitle(), QStringLiteral("תכנות כל קורא"));
  EXPECT_EQ(batch.findChild<QPushButton*>(QStringLiteral("StopBatch"))->text(),
            QStringLiteral("ע&צור"));
  for (const QWidget* control : batch.findChildren<QWidget*>()) {
    const bool needs_name =
        qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QLineEdit*>(control) ||
        qobject_cast<const QSpinBox*>(control) || qobject_cast<const QAbstractItemView*>(control);
    if (needs_name && control->parentWidget() == &batch) {
      EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    }
  }
  EXPECT_TRUE(batch.close());
  InstallLanguage(QStringLiteral("en"));
}

// A failed run tells why in its row, in the window's words for a status it knows; the row's
// colours come from the palette, readable in a light and a dark one.
TEST_F(BatchWindowTest, AFailedRowSaysWhyReadablyInEveryPalette) {
  for (const bool dark : {false, true}) {
    QPalette palette;
    if (dark) {
      palette.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
      palette.setColor(QPalette::Text, Qt::white);
      palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
      palette.setColor(QPalette::WindowText, Qt::white);
    }
    QApplication::setPalette(palette);
    StartWithReaders(0, {"crc@7"});
    BatchWindow& batch = OpenBatch();
    batch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&batch));
    ClickStart(batch);
    PlugIn();
    WaitForRuns(1);
    EXPECT_EQ(Result(batch, QStringLiteral("emulated:1")), QStringLiteral("failed"));
    EXPECT_EQ(Reason(batch, QStringLiteral("emulated:1")),
              QStringLiteral("CRC error in the data to the reader: check the connection"));
    QTableWidget& runs = Runs(batch);
    for (const int column : {kDevice, kResult, kReason}) {
      const QRect cell = runs.visualItemRect(runs.item(0, column)).adjusted(2, 2, -2, -2);
      const double contrast = TextContrast(runs.viewport()->grab().toImage(), cell);
      EXPECT_GE(contrast, 4.5) << (dark ? "dark" : "light") << " column " << column;
    }
    EXPECT_TRUE(batch.close());
    windows.reset();
    readers.clear();
  }
  QApplication::setPalette(QPalette());
}

// A failed reader still attached can be run again from its row; the log keeps both runs.
TEST_F(BatchWindowTest, RetryRunsAFailedReaderAgain) {
  StartWithReaders(0, {"crc@7"});
  BatchWindow& batch = OpenBatch();
  QPushButton& retry = Button(batch, "RetryReader");
  ClickStart(batch);
  PlugIn();
  WaitForRuns(1);
  EXPECT_FALSE(retry.isEnabled()) << "no row chosen";
  Runs(batch).selectRow(0);
  ASSERT_TRUE(retry.isEnabled());
  QTest::mouseClick(&retry, Qt::LeftButton);
  EXPECT_FALSE(retry.isEnabled()) << "while it runs";
  WaitForRuns(2);
  EXPECT_EQ(Runs(batch).rowCount(), 1);
  EXPECT_EQ(Result(batch, QStringLiteral("emulated:1")), QStringLiteral("failed"));
  EXPECT_EQ(batch.FailedCount(), 1);
  EXPECT_EQ(Devices(Entries(LogFile())),
            QStringList({QStringLiteral("emulated:1"), QStringLiteral("emulated:1")}));
}

// After Stop, once the runs have ended, Start starts the batch again.
TEST_F(BatchWindowTest, StartAgainAfterStop) {
  StartWithReaders(0, {"", ""});
  BatchWindow& batch = OpenBatch();
  ClickStart(batch);
  QTest::mouseClick(&Button(batch, "StopBatch"), Qt::LeftButton);
  EXPECT_EQ(State(batch), QStringLiteral("Stopped."));
  ASSERT_TRUE(Button(batch, "StartBatch").isEnabled());
  ClickStart(batch);
  PlugIn();
  WaitForRuns(1);
  EXPECT_EQ(Result(batch, QStringLiteral("emulated:1")), QStringLiteral("done"));
  EXPECT_EQ(Entries(LogFile()).size(), 1U);
}

// Escape closes the window, asking first while a run is under way.
TEST_F(BatchWindowTest, EscapeClosesAskingWhileRunsAreUnderWay) {
  SetFullWaits();
  StartWithReaders(0, {""});
  BatchWindow* batch = &OpenBatch();
  batch->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(batch));
  ClickStart(*batch);
  PlugIn();
  ASSERT_TRUE(batch->RunsUnderWay());
  QTest::keyClick(batch->windowHandle(), Qt::Key_Escape);
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].kind, FakeUi::Message::Question);
  EXPECT_TRUE(batch->isVisible());

  QTest::mouseClick(&Button(*batch, "StopBatch"), Qt::LeftButton);
  WaitForRuns(1);
  QSignalSpy gone(batch, &QObject::destroyed);
  QTest::keyClick(batch->windowHandle(), Qt::Key_Escape);
  // The key's own events may have ended the window already.
  ASSERT_TRUE(!gone.isEmpty() || gone.wait(kRunWaitMs));
  EXPECT_EQ(ui.messages.size(), 1U) << "nothing under way: no question";
}

// A setup that Program would refuse is refused for the batch with Program's message: no reader
// is run.
TEST_F(BatchWindowTest, ASetupProgramWouldRefuseRunsNoReader) {
  StartWithReaders(1, {""});
  Controls().lblTrack2Preamble->SetSequence(QStringLiteral("<Enter>").repeated(40));
  BatchWindow& batch = OpenBatch();
  EXPECT_EQ(State(batch), QStringLiteral("The batch cannot run: ") + PreambleTooLongMessage());
  Attached(batch).item(0)->setCheckState(Qt::Checked);
  ClickStart(batch);
  EXPECT_EQ(ui.Texts(), QStringList{PreambleTooLongMessage()});
  EXPECT_FALSE(batch.RunsUnderWay());
  EXPECT_EQ(Result(batch, QStringLiteral("emulated:1")), QStringLiteral("waiting"));
  EXPECT_FALSE(QFile::exists(LogFile()));
  EXPECT_EQ(readers.front()->TransactionCount(), 0);
}

// Without the tool the batch says it cannot run before any reader; a tool that cannot be started
// says why in the row, and the batch stops there.
TEST_F(BatchWindowTest, AToolThatCannotStartSaysWhy) {
  StartWithReaders(0, {"", ""});
  Main().SetBatchTool(QString(), {"", ""});
  {
    BatchWindow& batch = OpenBatch();
    EXPECT_EQ(State(batch), QStringLiteral("The batch cannot run: cannot start the command-line "
                                           "tool kardivo: not found beside kardivo-setup or on "
                                           "PATH"));
    ClickStart(batch);
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].kind, FakeUi::Message::Error);
    EXPECT_TRUE(batch.close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ui.messages.clear();
  // Found when the window started, gone since.
  Main().SetBatchTool(dir.filePath("gone/kardivo"), {"", ""});
  BatchWindow& batch = OpenBatch();
  ClickStart(batch);
  PlugIn();
  WaitForRuns(1);
  EXPECT_EQ(Result(batch, QStringLiteral("emulated:1")), QStringLiteral("failed"));
  EXPECT_TRUE(Reason(batch, QStringLiteral("emulated:1"))
                  .startsWith(QStringLiteral("cannot start the command-line tool kardivo: ")))
      << Reason(batch, QStringLiteral("emulated:1")).toStdString();
  EXPECT_TRUE(State(batch).startsWith(QStringLiteral("The batch cannot run: cannot start")))
      << State(batch).toStdString();
  PlugIn();
  EXPECT_EQ(Runs(batch).rowCount(), 1) << "no further reader is started";
}

// Closing the main window or File > Exit while a run is under way asks first; No keeps the
// program and the run.
TEST_F(BatchWindowTest, TheMainWindowAsksBeforeEndingRunsUnderWay) {
  BatchWindow& batch = StartOneRun();
  ASSERT_TRUE(batch.RunsUnderWay());
  EXPECT_FALSE(Main().close());
  Controls().Exit1->trigger();
  ASSERT_EQ(ui.messages.size(), 2U);
  for (const FakeUi::Message& message : ui.messages) {
    EXPECT_EQ(message.kind, FakeUi::Message::Question);
    EXPECT_EQ(message.text, QStringLiteral("Readers are being programmed.\r\rStop their runs and "
                                           "end the program once they have ended?"));
  }
  EXPECT_TRUE(batch.RunsUnderWay());
  EXPECT_TRUE(Main().isVisible());

  ui.yes_no_answers = {true};
  EXPECT_TRUE(Main().close());
  windows.reset();
  const std::vector<QJsonObject> entries = Entries(LogFile());
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0].value(QStringLiteral("status")), 14);
}

// Open Log Folder shows the folder of the log file; a folder that is not there is told.
TEST_F(BatchWindowTest, OpenLogFolderShowsTheLogsFolder) {
  OpenedUrls desktop;
  StartWithReaders(0, {});
  BatchWindow& batch = OpenBatch();
  QTest::mouseClick(&Button(batch, "OpenLogFolder"), Qt::LeftButton);
  EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
  EXPECT_TRUE(ui.messages.empty());

  batch.findChild<QLineEdit*>(QStringLiteral("LogFile"))->setText(dir.filePath("none/log.jsonl"));
  QTest::mouseClick(&Button(batch, "OpenLogFolder"), Qt::LeftButton);
  EXPECT_EQ(desktop.urls.size(), 1);
  EXPECT_EQ(
      ui.Texts(),
      QStringList{QStringLiteral("The folder %1 cannot be opened.").arg(dir.filePath("none"))});
}

}  // namespace
