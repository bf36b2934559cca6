// The reader's own memory in the main window: File > Read from Reader, File > Restore Reader…
// and the setting that keeps each reader's memory before programming, against emulated readers.

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <memory>
#include <vector>

#include "app/reader_memory_menu.h"
#include "backends/emulated/emulated_reader_source.h"
#include "device/hid_device_controller.h"
#include "protocol/programming.h"
#include "tests/support/fake_hid_source.h"
#include "tests/support/files.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recording_waits.h"
#include "tests/support/test_reader.h"

namespace {

class ReaderMemoryTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    window_waits = &waits;
    ui.process_qt_events = true;
  }

  // The window with a controller of its own that lists only the test's readers, scanned once.
  void StartWithReaders(int emulated_readers) {
    Start();
    auto controller = std::make_unique<HidDeviceController>();
    controller->AddSource(std::make_unique<FakeHidSource>());
    for (int i = 0; i < emulated_readers; ++i) {
      readers.push_back(std::make_unique<TestReader>());
      ListEmulatedReader(*controller, *readers.back());
    }
    Main().SetHidCtl(std::move(controller));
    Main().HidCtl()->Rescan();
  }

  const ReaderMemoryMenu& Items() { return Main().ReaderMemoryItems(); }
  QString BackupFolder() const { return dir.filePath("data/kardivo-setup/backups"); }
  QString PreferencesFile() const { return Path("preferences.ini"); }

  QStringList log;
  RecordingWaits waits{log};
  std::vector<std::unique_ptr<TestReader>> readers;
};

// Object names of the File menu's items, "-" for a separator.
QStringList FileMenuItems(const QMenu& menu) {
  QStringList names;
  for (const QAction* item : menu.actions())
    names << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
  return names;
}

TEST_F(ReaderMemoryTest, TheFileMenuHasTheReaderItemsInTheirOwnGroupAboveExit) {
  Start();
  EXPECT_EQ(FileMenuItems(*Controls().File1),
            (QStringList{"New1", "Open1", "-", "Save1", "SaveAs1", "-", "ReadFromReader1",
                         "RestoreReader1", "KeepPreviousSetup1", "-", "Exit1"}));
  EXPECT_EQ(Items().ReadFromReader1->text(), "Rea&d from Reader");
  EXPECT_EQ(Items().RestoreReader1->text(), "Res&tore Reader…");
  EXPECT_TRUE(Items().KeepPreviousSetup1->isCheckable());
}

TEST_F(ReaderMemoryTest, EveryFileMenuItemHasItsOwnAccessKey) {
  Start();
  QStringList keys;
  for (const QAction* item : Controls().File1->actions()) {
    if (item->isSeparator()) continue;
    const QString text = item->text();
    const qsizetype mark = text.indexOf(u'&');
    ASSERT_GE(mark, 0) << text.toStdString() << " has no access key";
    const QString key = text.mid(mark + 1, 1).toLower();
    EXPECT_FALSE(keys.contains(key))
        << text.toStdString() << " repeats the key " << key.toStdString();
    keys << key;
  }
}

TEST_F(ReaderMemoryTest, KeepingThePreviousSetupIsOffUntilTheUserTurnsItOnAndStaysAsChosen) {
  Start();
  EXPECT_FALSE(Items().KeepPreviousSetup1->isChecked());

  Items().KeepPreviousSetup1->trigger();

  EXPECT_TRUE(Items().KeepPreviousSetup1->isChecked());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(QSettings(PreferencesFile(), QSettings::IniFormat).value("backup/keep_previous"),
            QVariant(true));
  windows.reset();
  Start();
  EXPECT_TRUE(Items().KeepPreviousSetup1->isChecked()) << "the next start keeps the choice";

  Items().KeepPreviousSetup1->trigger();
  windows.reset();
  Start();
  EXPECT_FALSE(Items().KeepPreviousSetup1->isChecked());
}

TEST_F(ReaderMemoryTest, AChoiceThatCannotBeKeptIsReported) {
  Start();
  // A folder where the file should be: the preferences cannot be written.
  ASSERT_TRUE(QDir().mkpath(PreferencesFile()));

  Items().KeepPreviousSetup1->trigger();

  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages.front().kind, FakeUi::Message::Error);
  EXPECT_EQ(ui.messages.front().text,
            "The preferences could not be written to " + PreferencesFile() + ".");
  EXPECT_TRUE(Items().KeepPreviousSetup1->isChecked()) << "the choice holds for this run";
}

TEST_F(ReaderMemoryTest, RestoreReaderOffersTheBackupsAndACancelWritesNothing) {
  StartWithReaders(1);

  Items().RestoreReader1->trigger();

  EXPECT_EQ(ui.backup_folders, QStringList{BackupFolder()});
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(readers.front()->TransactionCount(), 0);
}

}  // namespace
