#include "app/about_window.h"

#include <QDesktopServices>
#include <QLabel>
#include <QScreen>
#include <QUrl>

#include "app/artwork.h"
#include "ui_about.h"

namespace {

// The maker's web site, opened by the link button; its text shows the address without the scheme.
// A reserved placeholder until the maker's real address is known.
constexpr char kMakerSite[] = "https://www.orvel.example";

void ShowPicture(QLabel* label) { label->setPixmap(ProgramIcon(label->width())); }

// A plain-text label aligns by its own text's direction: in a right-to-left window the names that
// read left to right (the product's, the maker's) would stand at the far side of their lines.
void AlignNamesToTheReadingSide(QWidget* window) {
  if (!window->isRightToLeft()) return;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    const Qt::Alignment alignment = label->alignment();
    if (label->text().isEmpty() || label->text().isRightToLeft() || !(alignment & Qt::AlignLeft))
      continue;
    label->setAlignment((alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight |
                        Qt::AlignAbsolute);
  }
}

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
  AlignNamesToTheReadingSide(this);
  ui_->LinkButton->setText(tr("%1", "the link to the maker's web site; %1 is its address")
                               .arg(QUrl(QString::fromLatin1(kMakerSite)).host()));
  connect(ui_->LinkButton, &QPushButton::clicked, this, &TfrmAbout::OpenMakerSite);
  connect(ui_->Button1, &QPushButton::clicked, this, &TfrmAbout::Button1Click);
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::Button1Click() { hide(); }

void TfrmAbout::reject() { Button1Click(); }

void TfrmAbout::OpenMakerSite() {
  QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerSite)));
}
