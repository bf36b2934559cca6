/*
 * Drives QtUserInterface through its boxes, file dialog and status window, and compares what the
 * user would see and the answer that comes back with expected values. A box or dialog call returns
 * only after it has been answered, so the answer has to be arranged before the call: by a
 * zero-delay timer in the first test, by a WhenShown object in the later ones. The callback copies
 * what it needs out of the open box and then closes it; the expectations run once the call has
 * returned.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/qt_user_interface.h"
#include "app/status.h"
#include "tests/support/files.h"
#include "tests/support/opened_urls.h"
#include "tests/support/when_shown.h"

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
  // Shared ownership, because the timer's callback writes the record after the answer lambda
  // itself has returned.
  auto seen = std::make_shared<SeenBox>();
  // Has to be called before the box is opened. The zero-delay timer fires only when an event loop
  // runs, and that is the loop the modal box starts, so the callback finds the box already active.
  const auto answer = [seen](QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [seen, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      *seen = {box->windowTitle(), box->text(), box->detailedText(), box->icon(),
               box->standardButtons()};
      // The click comes last because it ends the box; the contents are copied out before it.
      box->button(button)->click();
    });
  };

  answer(QMessageBox::Ok);
  // One \r gives one \n, so \r\r must arrive as \n\n, an empty line between the two sentences.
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

// A question box as the user saw it, answered with the button of `press`, or with Escape when
// there is none.
struct SeenQuestion {
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  QString default_button;
};

class QuestionAnswerer {
 public:
  // Set this before asking. The callback reads it when the box appears, so one object can answer a
  // series of questions differently.
  QMessageBox::StandardButton press = QMessageBox::NoButton;
  SeenQuestion seen;

 private:
  // Declared last, so press and seen exist before the callback can run and are destroyed after it.
  // The callback holds this, so the object has to stay where it was built.
  const WhenShown<QMessageBox> user_{[this](QMessageBox& box) {
    // The empty list starts the buttons afresh for the new box. A box without a default button is
    // recorded with an empty text.
    seen = {box.text(), box.icon(), {}, box.defaultButton() ? box.defaultButton()->text() : ""};
    for (const QAbstractButton* button : box.buttons()) seen.buttons << button->text();
    // Sorted so that the expected lists do not depend on the box's button order. The & sorts
    // before letters, hence "&Discard", "&Save", "Cancel".
    seen.buttons.sort();
    if (press == QMessageBox::NoButton)
      QTest::keyClick(&box, Qt::Key_Escape);
    else
      box.button(press)->click();
  }};
};

TEST(QtUserInterfaceTest, TheSaveChangesQuestionOffersSaveDiscardAndCancel) {
  using Answer = UserInterface::SaveChangesAnswer;
  // The last row presses Escape and must count as Cancel, so that leaving the question neither
  // saves nor discards.
  const struct {
    QMessageBox::StandardButton press;
    Answer answer;
  } cases[] = {{QMessageBox::Save, Answer::Save},
               {QMessageBox::Discard, Answer::Discard},
               {QMessageBox::Cancel, Answer::Cancel},
               {QMessageBox::NoButton, Answer::Cancel}};
  QtUserInterface ui;
  QuestionAnswerer user;
  for (const auto& c : cases) {
    user.press = c.press;
    EXPECT_EQ(ui.AskSaveChanges("Save changes to /tmp/x.stp?"), c.answer) << c.press;
    EXPECT_EQ(user.seen.text, "Save changes to /tmp/x.stp?");
    EXPECT_EQ(user.seen.icon, QMessageBox::Warning);
    // The extra parentheses keep the macro from taking the comma between the braces for an
    // argument separator.
    EXPECT_EQ(user.seen.buttons, (QStringList{"&Discard", "&Save", "Cancel"}));
    EXPECT_EQ(user.seen.default_button, "&Save");
  }
}

TEST(QtUserInterfaceTest, TheYesNoQuestionTakesNoWhenTheUserEscapes) {
  const struct {
    QMessageBox::StandardButton press;
    bool yes;
  } cases[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}, {QMessageBox::NoButton, false}};
  QtUserInterface ui;
  QuestionAnswerer user;
  for (const auto& c : cases) {
    user.press = c.press;
    EXPECT_EQ(ui.AskYesNo("Replace?\rNo keeps it."), c.yes) << c.press;
    EXPECT_EQ(user.seen.text, "Replace?\nNo keeps it.");
    EXPECT_EQ(user.seen.icon, QMessageBox::Warning);
    EXPECT_EQ(user.seen.buttons, (QStringList{"&No", "&Yes"}));
    EXPECT_EQ(user.seen.default_button, "&No") << "the answer that changes nothing";
  }
}

TEST(QtUserInterfaceTest, DrivesTheStatusWindowAndShowsPositionsPastTheMaximumAsFull) {
  QtUserInterface ui;
  ui.SetStatusVisible(true);  // no status window yet: nothing to show, nothing breaks
  TStatusForm status;
  ui.SetStatusForm([&status] { return &status; });

  ui.SetProgressMaximum(104);
  ui.SetProgressPosition(7);
  ui.SetStatusVisible(true);
  EXPECT_TRUE(status.isVisible());
  EXPECT_EQ(status.ProgressBar1()->value(), 7);

  // QProgressBar ignores a value outside its range, so passing 255 straight on would leave the bar
  // at 7. The expected 104 shows that the position is limited to the maximum first.
  ui.SetProgressPosition(255);
  EXPECT_EQ(status.ProgressBar1()->value(), 104);

  ui.SetStatusVisible(false);
  EXPECT_FALSE(status.isVisible());
}

TEST(QtUserInterfaceTest, RestoreReaderOpensInTheBackupFolderAndGivesTheChosenFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString backup = dir.filePath("emulated_1-20261214T234501Z.bin");
  // The file has to be on disk before the dialog opens, since Qt's existing-file mode does not
  // accept a name that is not there.
  WriteAll(backup, QByteArray(105, '\0'));
  QtUserInterface ui;
  QString folder;
  QStringList filters;
  const WhenShown<QFileDialog> user([&](QFileDialog& dialog) {
    folder = dialog.directory().absolutePath();
    filters = dialog.nameFilters();
    dialog.selectFile(backup);
    // QFileDialog declares accept as protected, so it is invoked by name through the meta-object.
    QMetaObject::invokeMethod(&dialog, "accept");
  });

  EXPECT_EQ(ui.AskOpenReaderBackup(dir.path()), backup);

  EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
  ASSERT_EQ(filters.size(), 2);
  EXPECT_TRUE(filters.front().endsWith(" (*.bin)")) << filters.front().toStdString();
}

// The box after a run that kept the reader's memory names the file; Open Folder shows its folder.
TEST(QtUserInterfaceTest, TheCompletionBoxNamesTheBackupAndOpensItsFolder) {
  QtUserInterface ui;
  OpenedUrls desktop;
  const QString backup = QStringLiteral("/tmp/kardivo-backups/emulated_1-20261214T234501Z.bin");
  // The first pass closes the box with OK and must open nothing; the second presses Open Folder.
  for (const bool open : {false, true}) {
    QString text;
    QStringList buttons;
    const WhenShown<QMessageBox> user([&](QMessageBox& box) {
      text = box.text();
      for (const QAbstractButton* button : box.buttons()) buttons << button->text();
      auto* folder = box.findChild<QPushButton*>(QStringLiteral("OpenFolder"));
      ASSERT_NE(folder, nullptr);
      (open ? folder : box.button(QMessageBox::Ok))->click();
    });
    ui.ShowCompletion(QStringLiteral("USB Kardivo III programming completed ok."), backup);
    EXPECT_EQ(text, QStringLiteral("USB Kardivo III programming completed ok.\n\nThe reader's "
                                   "previous setup is kept in %1.")
                        .arg(backup));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Open Folder")))
        << buttons.join(u',').toStdString();
    // The folder is opened, not the file: the expected URL is the backup path without its last
    // part.
    const QList<QUrl> expected =
        open ? QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/kardivo-backups"))}
             : QList<QUrl>{};
    EXPECT_EQ(desktop.urls, expected) << open;
    // Emptied so that the next pass sees only the URLs it caused itself.
    desktop.urls.clear();
  }
}

// While the reader's memory is only read, the status window says so; a write shows the specified
// text again.
TEST(QtUserInterfaceTest, TheStatusWindowSaysReadingWhileAReadLasts) {
  QtUserInterface ui;
  TStatusForm status;
  ui.SetStatusForm([&status] { return &status; });
  // Kept before the first change, to prove that the end of a read brings back exactly this text.
  const QString programming = status.Label1()->text();
  ASSERT_EQ(programming, "Programming Orvel USB Kardivo III.  Please wait until completed...");
  ui.SetStatusReading(true);
  EXPECT_EQ(status.Label1()->text(),
            "Reading Orvel USB Kardivo III.  Please wait until completed...");
  ui.SetStatusReading(false);
  EXPECT_EQ(status.Label1()->text(), programming);
}

// A box opens over the window the user works in: the batch window's questions over the batch
// window, not over the main window.
TEST(QtUserInterfaceTest, BoxesOpenOverTheActiveWindow) {
  QWidget main_window;
  // The Qt::Window flag and the null parent make this a top-level window of its own, which can be
  // active independently of main_window.
  QWidget other(nullptr, Qt::Window);
  QtUserInterface ui;
  ui.SetDialogParent(&main_window);
  main_window.show();
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  // The other window comes first: a box that simply used the dialog parent set above would fail in
  // that pass.
  for (QWidget* active : {&other, &main_window}) {
    active->activateWindow();
    // activateWindow is only a request to the window system, so the question must wait until the
    // window is really active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(active));
    QWidget* parent = nullptr;
    const WhenShown<QMessageBox> user([&](QMessageBox& box) {
      parent = box.parentWidget();
      box.button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(ui.AskYesNo(QStringLiteral("Stop?")));
    EXPECT_EQ(parent, active);
  }
}

}  // namespace
