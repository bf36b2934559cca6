#include "testkeys/tstkeys.h"

#include <QScreen>

#include "ui_tstkeys.h"

TformTestKeys::TformTestKeys(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::TformTestKeys>()) {
  ui_->setupUi(this);
  move(screen()->availableGeometry().center() - rect().center());
  connect(ui_->btnClr, &QPushButton::clicked, this, &TformTestKeys::btnClrClick);
}

TformTestKeys::~TformTestKeys() = default;

QPlainTextEdit* TformTestKeys::Memo1() const { return ui_->Memo1; }

QPushButton* TformTestKeys::btnExit() const { return ui_->btnExit; }

QPushButton* TformTestKeys::btnClr() const { return ui_->btnClr; }

void TformTestKeys::btnClrClick() { ui_->Memo1->clear(); }
