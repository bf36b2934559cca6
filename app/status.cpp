/*
 * Shows the progress of a run in a frame that holds the generated form in an inner widget. The
 * constructor fixes the size, and each showing works out the position again through
 * StatusWindowPlace. ShowReading switches the label between the reading text and the form's own
 * text, which the constructor has kept.
 */
#include "app/status.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "ui_status.h"

namespace {
const QPoint kScreenPosition(213, 241);

// With first 0, span 800 and length 300, a start of 700 becomes 500 and a start of -20 becomes 0.
// The max is applied last, so a window longer than the span begins at first and runs over the far
// end.
int KeptWithin(int start, int length, int first, int span) {
  return std::max(first, std::min(start, first + span - length));
}
}  // namespace

TStatusForm::TStatusForm(QWidget* parent)
    : QFrame(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::TStatusForm>()),
      client_(new QWidget(this)) {
  setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  ui_->setupUi(client_);
  setWindowTitle(client_->windowTitle());
  // Kept before ShowReading can overwrite the label, since ShowReading(false) puts this text back.
  programming_text_ = ui_->Label1->text();
  const int border = frameWidth();
  client_->move(border, border);
  setFixedSize(client_->size() + QSize(2 * border, 2 * border));
  move(kScreenPosition);
}

TStatusForm::~TStatusForm() = default;

QProgressBar* TStatusForm::ProgressBar1() const { return ui_->ProgressBar1; }

QLabel* TStatusForm::Label1() const { return ui_->Label1; }

void TStatusForm::ShowReading(bool reading) {
  ui_->Label1->setText(reading
                           ? tr("Reading Orvel USB Kardivo III.  Please wait until completed...")
                           : programming_text_);
}

// Placed on each showing: the main window may have moved, or the screen changed, since the last.
void TStatusForm::showEvent(QShowEvent* event) {
  QScreen* screen = main_window_ != nullptr ? main_window_->screen() : this->screen();
  // Without a main window the screen's available area stands in for it, so the fallback centres on
  // the screen.
  const QRect main_window =
      main_window_ != nullptr ? main_window_->frameGeometry() : screen->availableGeometry();
  move(StatusWindowPlace(kScreenPosition, frameGeometry().size(), screen->availableGeometry(),
                         main_window));
  QFrame::showEvent(event);
}

QPoint StatusWindowPlace(QPoint place, QSize size, const QRect& screen, const QRect& main_window) {
  if (screen.contains(QRect(place, size))) return place;
  // The difference of the two centres is the top left corner: a width of 300 has its centre at
  // 149, so around a centre at 500 the window starts at 351.
  const QPoint centred = main_window.center() - QRect(QPoint(), size).center();
  return {KeptWithin(centred.x(), size.width(), screen.x(), screen.width()),
          KeptWithin(centred.y(), size.height(), screen.y(), screen.height())};
}
