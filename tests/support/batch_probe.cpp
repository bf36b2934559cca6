// Preloaded into the real kardivo-setup by build_tree_batch_test, as a user at the screen: once
// the main window shows, it opens File > Program Each Reader…, ticks the readers attached before,
// starts the batch and, when each run has ended or the batch says it cannot run, prints each
// row's result and reason and the batch's state, then ends the program. The program itself is not
// changed. In other programs (the batch's workers) it does nothing. For the pictures in docs/:
// KARDIVO_PROBE_DARK=1 gives the program a dark palette, KARDIVO_PROBE_POINTS=N a font of N
// points, and KARDIVO_PROBE_SHOT=FILE.png takes the batch window from the screen once settled.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <utility>

namespace {

constexpr int kResultColumn = 4;
constexpr int kSecondsColumn = 5;
constexpr int kReasonColumn = 6;
constexpr int kLookEveryMs = 50;

QWidget* TopLevel(const QString& name) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == name && window->isVisible()) return window;
  return nullptr;
}

// Prints the rows and the state once the batch has nothing under way; true then.
bool ReportWhenSettled(QWidget& batch) {
  const auto* state = batch.findChild<QLabel*>(QStringLiteral("BatchState"));
  const auto* runs = batch.findChild<QTableWidget*>(QStringLiteral("Runs"));
  if (state == nullptr || runs == nullptr) return false;
  const bool cannot_run = state->text().startsWith(QStringLiteral("The batch cannot run"));
  // A run that has ended shows its seconds, in every language.
  bool settled = runs->rowCount() > 0 || cannot_run;
  for (int row = 0; row < runs->rowCount(); ++row)
    settled = settled && (cannot_run || !runs->item(row, kSecondsColumn)->text().isEmpty());
  if (!settled) return false;
  for (int row = 0; row < runs->rowCount(); ++row)
    std::printf("row: %s | %s\n", qPrintable(runs->item(row, kResultColumn)->text()),
                qPrintable(runs->item(row, kReasonColumn)->text()));
  std::printf("state: %s\n", qPrintable(state->text()));
  return true;
}

QPalette DarkPalette() {
  QPalette dark;
  const QColor window(0x35, 0x35, 0x35);
  for (const auto& [role, colour] : {std::pair{QPalette::Window, window},
                                     {QPalette::WindowText, QColor(Qt::white)},
                                     {QPalette::Base, QColor(0x2a, 0x2a, 0x2a)},
                                     {QPalette::AlternateBase, window},
                                     {QPalette::Text, QColor(Qt::white)},
                                     {QPalette::Button, window},
                                     {QPalette::ButtonText, QColor(Qt::white)},
                                     {QPalette::Highlight, QColor(0x2a, 0x82, 0xda)},
                                     {QPalette::HighlightedText, QColor(Qt::black)}})
    dark.setColor(role, colour);
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
  return dark;
}

void SetTheLook() {
  if (qEnvironmentVariable("KARDIVO_PROBE_DARK") == QStringLiteral("1"))
    QApplication::setPalette(DarkPalette());
  if (const int points = qEnvironmentVariableIntValue("KARDIVO_PROBE_POINTS"); points > 0) {
    QFont font = QApplication::font();
    font.setPointSize(points);
    QApplication::setFont(font);
  }
}

// The batch window as the screen shows it; true when there is no picture to take or it was saved.
bool TakePicture(QWidget& batch) {
  const QString file = qEnvironmentVariable("KARDIVO_PROBE_SHOT");
  if (file.isEmpty()) return true;
  batch.raise();
  const QRect area = batch.frameGeometry();
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
      .save(file);
}

void RunTheBatch() {
  SetTheLook();
  auto* main_window = qobject_cast<QMainWindow*>(TopLevel(QStringLiteral("TfrmSettings")));
  if (main_window == nullptr) return;
  main_window->findChild<QAction*>(QStringLiteral("ProgramEachReader1"))->trigger();
  QWidget* batch = TopLevel(QStringLiteral("BatchWindow"));
  if (batch == nullptr) ::_exit(2);
  auto* attached = batch->findChild<QListWidget*>(QStringLiteral("AttachedReaders"));
  for (int row = 0; row < attached->count(); ++row) attached->item(row)->setCheckState(Qt::Checked);
  auto* look = new QTimer(qApp);
  QObject::connect(look, &QTimer::timeout, [batch] {
    // A report that did not get out fails the run.
    if (ReportWhenSettled(*batch)) ::_exit(TakePicture(*batch) && std::fflush(stdout) == 0 ? 0 : 1);
  });
  look->start(kLookEveryMs);
  // Start may tell why the batch cannot run in a box of its own: the look goes on meanwhile.
  QTimer::singleShot(
      0, batch, [batch] { batch->findChild<QPushButton*>(QStringLiteral("StartBatch"))->click(); });
}

class FirstShow : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !seen_ &&
        watched->objectName() == QStringLiteral("TfrmSettings")) {
      seen_ = true;
      QTimer::singleShot(0, qApp, &RunTheBatch);
    }
    return false;
  }

 private:
  bool seen_ = false;
};

void WatchForTheMainWindow() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    qApp->installEventFilter(new FirstShow);
}

__attribute__((constructor)) void InstallProbe() { qAddPreRoutine(&WatchForTheMainWindow); }

}  // namespace
