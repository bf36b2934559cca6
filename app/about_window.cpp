#include "app/about_window.h"

#include <QDesktopServices>
#include <QScreen>
#include <QUrl>

#include "app/artwork.h"
#include "ui_about.h"

namespace {

// The maker's web site, opened by the link button; its text shows the address without the scheme.
// A reserved placeholder until the maker's real address is known.
constexpr char kMakerSite[] = "https://www.orvel.example";

void ShowPicture(QLabel* label) { label->setPixmap(ProgramIcon(label->width())); }

}  // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TfrmAbout>()) {
  ui_->setupUi(this);
  setFixedSize(size());
  setModal(false);
  move(screen()->availableGeometry().center() - rect().center());
  ShowPicture(ui_->Image1);
  ShowPicture(ui_->Image2);
  ShowPicture(ui_->Image3);
  ui_->LinkButton->setText(QUrl(QString::fromLatin1(kMakerSite)).host());
  connect(ui_->LinkButton, &QPushButton::clicked, this, &TfrmAbout::OpenMakerSite);
  connect(ui_->Button1, &QPushButton::clicked, this, &TfrmAbout::Button1Click);
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::Button1Click() { hide(); }

void TfrmAbout::reject() { Button1Click(); }

void TfrmAbout::OpenMakerSite() {
  QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerSite)));
}
