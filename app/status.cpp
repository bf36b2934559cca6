#include "app/status.h"

#include "ui_status.h"

namespace {
const QPoint kScreenPosition(213, 241);
}

TStatusForm::TStatusForm(QWidget* parent)
    : QFrame(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::TStatusForm>()),
      client_(new QWidget(this)) {
  setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  ui_->setupUi(client_);
  setWindowTitle(client_->windowTitle());
  const int border = frameWidth();
  client_->move(border, border);
  setFixedSize(client_->size() + QSize(2 * border, 2 * border));
  move(kScreenPosition);
}

TStatusForm::~TStatusForm() = default;

QProgressBar* TStatusForm::ProgressBar1() const { return ui_->ProgressBar1; }

QLabel* TStatusForm::Label1() const { return ui_->Label1; }
