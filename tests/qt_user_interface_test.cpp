#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>

#include "app/qt_user_interface.h"
#include "app/status.h"

namespace {

// What a message box showed before the test answered it.
struct SeenBox {
  QString title;
  QString text;
  QString detail;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

TEST(QtUserInterfaceTest, MessageBoxesShowCarriageReturnsAsLineBreaksUnderTheApplicationTitle) {
  QtUserInterface ui;
  auto seen = std::make_shared<SeenBox>();
  const auto answer = [seen](QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [seen, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      *seen = {box->windowTitle(), box->text(), box->detailedText(), box->icon(),
               box->standardButtons()};
      box->button(button)->click();
    });
  };

  answer(QMessageBox::Ok);
  ui.ShowError("Error receiving data from USB Kardivo III Memory #1 !!\r\r  Check connection.");
  EXPECT_EQ(seen->title, "Orvel USB Kardivo III Setup V2.11");
  EXPECT_EQ(seen->text,
            "Error receiving data from USB Kardivo III Memory #1 !!\n\n  Check connection.");
  EXPECT_EQ(seen->icon, QMessageBox::Critical);
  EXPECT_EQ(seen->buttons, QMessageBox::Ok);
  EXPECT_EQ(seen->detail, "");

  answer(QMessageBox::Ok);
  ui.ShowError("Error sending data to USB Kardivo III !! Check connection.",
               "ioctl (SFEATURE): Broken pipe");
  EXPECT_EQ(seen->text, "Error sending data to USB Kardivo III !! Check connection.");
  EXPECT_EQ(seen->detail, "ioctl (SFEATURE): Broken pipe");

  answer(QMessageBox::Ok);
  ui.ShowInformation("USB Kardivo III programming completed ok.");
  EXPECT_EQ(seen->icon, QMessageBox::Information);

  answer(QMessageBox::Cancel);
  EXPECT_FALSE(ui.AskOkCancel("USB Kardivo III not found."));
  EXPECT_EQ(seen->buttons, QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(seen->icon, QMessageBox::Critical);
  answer(QMessageBox::Ok);
  EXPECT_TRUE(ui.AskOkCancel("USB Kardivo III not found."));
}

TEST(QtUserInterfaceTest, DrivesTheStatusWindowAndShowsPositionsPastTheMaximumAsFull) {
  QtUserInterface ui;
  ui.SetStatusVisible(true);  // no status window yet: nothing to show, nothing breaks
  TStatusForm status;
  ui.SetStatusForm(&status);

  ui.SetProgressMaximum(104);
  ui.SetProgressPosition(7);
  ui.SetStatusVisible(true);
  EXPECT_TRUE(status.isVisible());
  EXPECT_EQ(status.ProgressBar1()->value(), 7);

  ui.SetProgressPosition(255);
  EXPECT_EQ(status.ProgressBar1()->value(), 104);

  ui.SetStatusVisible(false);
  EXPECT_FALSE(status.isVisible());
}

}  // namespace
