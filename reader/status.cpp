/*
 * Builds the progress window from its generated form, fixes it at the size the form gave it and
 * moves it to one screen position.
 */
#include "reader/status.h"

#include "ui_status.h"

namespace {
const QPoint kScreenPosition(213, 241);
}

TStatusForm::TStatusForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::TStatusForm>()) {
  ui_->setupUi(this);
  setFixedSize(size());
  move(kScreenPosition);
}

TStatusForm::~TStatusForm() = default;

QProgressBar* TStatusForm::ProgressBar1() const { return ui_->ProgressBar1; }

QLabel* TStatusForm::Label1() const { return ui_->Label1; }
