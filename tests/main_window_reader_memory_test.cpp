// The reader's own memory in the main window: File > Read from Reader, File > Restore Reader…
// and the setting that keeps each reader's memory before programming, against emulated readers.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <memory>
#include <vector>

#include "app/radio_group.h"
#include "app/reader_backups.h"
#include "app/reader_memory_menu.h"
#include "backends/emulated/emulated_reader_source.h"
#include "core/message_text.h"
#include "device/hid_device_controller.h"
#include "keyboard/sequence_label.h"
#include "protocol/programming.h"
#include "protocol/reader_image.h"
#include "setup/setup_files.h"
#include "tests/support/fake_hid_source.h"
#include "tests/support/files.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/program_end.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recording_waits.h"
#include "tests/support/test_reader.h"

namespace {

// Fixture for the tests of the reader's memory. StartWithReaders starts the window on emulated
// readers, the tests trigger menu items or the Program button, and the readers' frames, the fake's
// messages and the backup folder show what happened.
class ReaderMemoryTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    // Set before a test calls Start, so that the window works with these recorded waits; their
    // on_wait hook lets a test act in the middle of a run.
    window_waits = &waits;
    ui.process_qt_events = true;
  }

  // The window with a controller of its own that lists only the test's readers, scanned once.
  void StartWithReaders(int emulated_readers, const std::vector<EmulatedFault>& faults = {}) {
    // The window must exist before it can take the controller, and the readers are listed in the
    // controller before it is handed over. After the move the local pointer is empty, so the scan
    // goes through Main().
    Start();
    auto controller = std::make_unique<HidDeviceController>();
    controller->AddSource(std::make_unique<FakeHidSource>());
    for (int i = 0; i < emulated_readers; ++i) {
      // Each reader gets the same faults. Holding them by pointer keeps a reader at its address
      // when the vector grows, which matters as the controller was given a reference to it.
      readers.push_back(std::make_unique<TestReader>(faults));
      ListEmulatedReader(*controller, *readers.back());
    }
    Main().SetHidCtl(std::move(controller));
    Main().HidCtl()->Rescan();
  }

  const ReaderMemoryMenu& Items() { return Main().ReaderMemoryItems(); }
  // Needs at least one reader; after StartWithReaders(0) the vector is empty and this must not be
  // called.
  TestReader& Reader() { return *readers.front(); }
  void ClickProgram() { QTest::mouseClick(Controls().BitBtn1, Qt::LeftButton); }
  // The files kept in the backup folder, by name.
  QStringList Backups() const {
    // Includes hidden files, so a leftover with a name starting with a dot would be noticed. A
    // folder that does not exist gives an empty list.
    return QDir(BackupFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  QString BackupFolder() const { return dir.filePath("data/kardivo-setup/backups"); }
  QString PreferencesFile() const { return Path("preferences.ini"); }

  // Declared before `waits`, which is built from it: members are initialised in the order of their
  // declaration.
  QStringList log;
  RecordingWaits waits{log};
  std::vector<std::unique_ptr<TestReader>> readers;
  QList<bool> seen_reading;  // whether the status said reading, at each look while it showed
};

// Object names of the File menu's items, "-" for a separator.
QStringList FileMenuItems(const QMenu& menu) {
  // A submenu's item is listed under the name of its menu, because that is where the name is set;
  // the other items have names of their own.
  QStringList names;
  for (const QAction* item : menu.actions())
    names << (item->isSeparator() ? QStringLiteral("-")
              : item->menu()      ? item->menu()->objectName()
                                  : item->objectName());
  return names;
}

TEST_F(ReaderMemoryTest, TheFileMenuHasTheReaderItemsInTheirOwnGroupAboveExit) {
  Start();
  EXPECT_EQ(FileMenuItems(*Controls().File1),
            (QStringList{"New1", "Open1", "RecentFiles1", "-", "Save1", "SaveAs1", "-",
                         "ReadFromReader1", "CompareWithReader1", "RestoreReader1",
                         "KeepPreviousSetup1", "ProgramEachReader1", "-", "Exit1"}));
  EXPECT_EQ(Items().ReadFromReader1->text(), "Rea&d from Reader");
  EXPECT_EQ(Items().CompareWithReader1->text(), "&Compare with Reader");
  EXPECT_EQ(Items().RestoreReader1->text(), "Res&tore Reader…");
  EXPECT_TRUE(Items().KeepPreviousSetup1->isCheckable());
}

TEST_F(ReaderMemoryTest, EveryFileMenuItemHasItsOwnAccessKey) {
  Start();
  QStringList keys;
  for (const QAction* item : Controls().File1->actions()) {
    // Separators have no text and so no key. They would fail the check for "&" below.
    if (item->isSeparator()) continue;
    const QString text = item->text();
    // The letter after "&" is the access key: "Rea&d from Reader" gives "d". Without the assertion
    // a missing mark would be -1, and the first letter of the text would pass for the key.
    const qsizetype mark = text.indexOf(u'&');
    ASSERT_GE(mark, 0) << text.toStdString() << " has no access key";
    // In lower case, since access keys do not depend on case: "&S" and "&s" would clash.
    const QString key = text.mid(mark + 1, 1).toLower();
    EXPECT_FALSE(keys.contains(key))
        << text.toStdString() << " repeats the key " << key.toStdString();
    keys << key;
  }
}

TEST_F(ReaderMemoryTest, KeepingThePreviousSetupIsOffUntilTheUserTurnsItOnAndStaysAsChosen) {
  Start();
  EXPECT_FALSE(Items().KeepPreviousSetup1->isChecked());

  // Triggering the checkable item toggles it as a click would; the choice must be in the
  // preferences file right away, not only when the program ends.
  Items().KeepPreviousSetup1->trigger();

  EXPECT_TRUE(Items().KeepPreviousSetup1->isChecked());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(QSettings(PreferencesFile(), QSettings::IniFormat).value("backup/keep_previous"),
            QVariant(true));
  // Destroys the windows before new ones are built, which stands for leaving and starting the
  // program again. What survives must come from the file.
  windows.reset();
  Start();
  EXPECT_TRUE(Items().KeepPreviousSetup1->isChecked()) << "the next start keeps the choice";

  // Turning it off must be remembered too, not merely fall back to the default.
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

  // Asserted, because front() on an empty list is undefined.
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages.front().kind, FakeUi::Message::Error);
  EXPECT_EQ(ui.messages.front().text,
            "The preferences could not be written to " + PreferencesFile() + ".");
  EXPECT_TRUE(Items().KeepPreviousSetup1->isChecked()) << "the choice holds for this run";
}

TEST_F(ReaderMemoryTest, RestoreReaderOffersTheBackupsAndACancelWritesNothing) {
  StartWithReaders(1);

  Items().RestoreReader1->trigger();

  // No backup name is scripted, so the dialog counts as cancelled. The fake still records the
  // folder it was offered.
  EXPECT_EQ(ui.backup_folders, QStringList{BackupFolder()});
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(readers.front()->TransactionCount(), 0);
}

const QString kCaption = QStringLiteral("Orvel USB Kardivo III Setup V2.11 - ");
const QString kReadCaption = kCaption + QStringLiteral("Setup read from the reader");
// The trailing spaces belong to the message and are compared with it.
const QString kCompleted =
    QStringLiteral("USB Kardivo III programming completed ok.                          ");
// The prompt ends in 20 spaces, added separately so that their number can be read.
const QString kConnectPrompt =
    QStringLiteral(
        "Make sure USB Kardivo III is connected, \rand press OK to start programming...") +
    QString(20, u' ');
// Start of the message about what could not be shown; LeftOutCase holds the part that follows.
const QString kLeftOut = QStringLiteral(
    "The reader holds a setup that the window cannot show exactly. It shows the setup as far as "
    "it goes; left out:\r\r");

// A setup whose every field differs from the default one.
T_setup_data TestSetup() {
  // Starts from the defaults, so that fields not set here still hold valid values. The limits 3,
  // 30, 4 and 20 differ from each other, so two fields mixed up in reading would show.
  T_setup_data setup{};
  SetDefaultSetup(setup);
  setup.track1 = 1;
  setup.track2 = 0;
  setup.aamva = 1;
  setup.checksum = 1;
  setup.min_chars = 3;
  setup.max_chars = 30;
  setup.from_pos = 4;
  setup.chars_to_send = 20;
  return setup;
}

const QString kPreamble = QStringLiteral("<Ctrl>ax");
const QString kPostamble = QStringLiteral("<F2><Enter>");

// Builds the memory with the program's own function, so the expected bytes follow its layout. The
// number 0 stands for a custom setup; others name a fixed setup.
T_reader_image MemoryOf(const T_setup_data& setup, uint8_t fixed_setup_number) {
  const BuiltReaderImage built = BuildReaderImage(setup, fixed_setup_number, kPreamble, kPostamble);
  // A failed build marks the test as failed but does not stop it; the image is still returned.
  EXPECT_TRUE(built.outcome.Succeeded());
  return built.reader_image;
}

// The letters of the frames a reader took: "R" reads, "W" writes.
QString FrameLetters(const TestReader& reader) {
  // The second byte of a frame holds its letter. A string of these letters shows number, kind and
  // order of the frames at once.
  QString letters;
  for (const ReaderReport& frame : reader.ReceivedFrames()) letters += QChar(frame[1]);
  return letters;
}

// The parameter is the fixed setup number in the reader's memory, 0 for a custom setup.
class ReadSetupTest : public ReaderMemoryTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReadSetupTest, ReadFromReaderShowsTheSetupItHoldsUnsavedAndProgramsItBackAlike) {
  const auto fixed_setup_number = static_cast<uint8_t>(GetParam());
  StartWithReaders(1);
  const T_reader_image memory = MemoryOf(TestSetup(), fixed_setup_number);
  Reader().SetMemory(memory);

  Items().ReadFromReader1->trigger();

  EXPECT_EQ(ui.Texts(), QStringList());
  // One read for each of the 105 bytes of the memory, and no write among them.
  EXPECT_EQ(FrameLetters(Reader()), QString(105, u'R'));
  EXPECT_FALSE(ui.status_visible);
  Ui::TfrmSettings& c = Controls();
  EXPECT_TRUE(c.cbTrack1->isChecked());
  EXPECT_FALSE(c.cbTrack2->isChecked());
  EXPECT_FALSE(c.cbTrack3->isChecked());
  EXPECT_TRUE(c.cbAAMVA->isChecked());
  EXPECT_TRUE(c.cbTransmCheckSum->isChecked());
  EXPECT_FALSE(c.cbBF_SpecialCheckSumMode->isChecked());
  EXPECT_EQ(c.seMinChars->value(), 3);
  EXPECT_EQ(c.seMaxChars->value(), 30);
  EXPECT_EQ(c.seFromPos->value(), 4);
  EXPECT_EQ(c.seNumofCharsToSend->value(), 20);
  EXPECT_EQ(c.lblTrack2Preamble->text(), kPreamble);
  EXPECT_EQ(c.lblTrack2Postamble->text(), kPostamble);
  EXPECT_EQ(Main().windowTitle(), kReadCaption);
  EXPECT_TRUE(Main().SetupFromReader());
  EXPECT_EQ(Main().CustomMode(), fixed_setup_number == 0);
  // The group counts from 0 and the setups from 1: fixed setup 7 is item 6. A custom setup gives
  // -1, no item chosen.
  EXPECT_EQ(Main().SetupRadioGroup().ItemIndex(), fixed_setup_number - 1);

  // What the window shows is what the reader held: programming it gives the same bytes.
  Reader().SetMemory(T_reader_image{});
  ClickProgram();
  EXPECT_EQ(ui.Texts(), QStringList{kCompleted});
  EXPECT_EQ(Reader().Memory(), memory);
}

INSTANTIATE_TEST_SUITE_P(CustomAndFixed, ReadSetupTest, ::testing::Values(0, 7, 11),
                         [](const auto& test) { return "Fixed" + std::to_string(test.param); });

// A memory that the window cannot show exactly, and what the user is told was left out.
struct LeftOutCase {
  // One byte of an otherwise valid memory is replaced by `value` at `address`; `left_out` is the
  // text the user must then see.
  const char* name;
  int address;
  uint8_t value;
  QString left_out;
  // Whether the window ends up in custom mode. The memory is built with fixed setup 4, so this is
  // true only where the number itself is spoiled.
  bool custom_mode;
};

class LeftOutTest : public ReaderMemoryTest, public ::testing::WithParamInterface<LeftOutCase> {};

TEST_P(LeftOutTest, AMemoryNotShownExactlyIsLoadedAsFarAsItGoesAndTheRestIsNamed) {
  const LeftOutCase& c = GetParam();
  StartWithReaders(1);
  T_reader_image memory = MemoryOf(TestSetup(), 4);
  // The single change. All else in the memory can be shown, so the message must name this one item
  // and nothing more.
  memory[c.address] = c.value;
  Reader().SetMemory(memory);

  Items().ReadFromReader1->trigger();

  ASSERT_EQ(ui.messages.size(), 1U) << ui.Texts().join(" | ").toStdString();
  EXPECT_EQ(ui.messages.front(),
            (FakeUi::Message{FakeUi::Message::Information, kLeftOut + c.left_out}));
  EXPECT_EQ(Main().windowTitle(), kReadCaption);
  EXPECT_TRUE(Main().SetupFromReader());
  EXPECT_EQ(Main().CustomMode(), c.custom_mode);
  // Address 6 holds the maximum. For the case that puts 60 there the box stops at its limit, 37;
  // in the others it shows the 30 of TestSetup.
  EXPECT_EQ(Controls().seMaxChars->value(), c.address == 6 ? 37 : 30);
  EXPECT_EQ(Controls().lblTrack2Postamble->text(), kPostamble) << "the rest is shown";
}

// Address 30 lies behind the end mark of the short preamble. Number 12 names no fixed setup, so
// the window falls back to custom mode. The byte 0xFF at address 7 is reported as position 0, and
// the window shows 1 instead.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LeftOutTest,
    ::testing::Values(
        LeftOutCase{"ByteAfterTheEnd", 30, 0x04,
                    "memory 30: bytes after the end (0xFF) of the preamble", false},
        LeftOutCase{"UnknownFixedSetup", 3, 12, "memory 3 holds 12: no fixed setup has that number",
                    true},
        LeftOutCase{"SendFromPositionZero", 7, 0xFF,
                    "Send from position: the reader holds 0, the window shows 1", false},
        LeftOutCase{"MaximumPastTheBoxes", 6, 60,
                    "Max Characters Allowed in Track 2: the reader holds 60, the window shows 37",
                    false}),
    [](const auto& test) { return std::string(test.param.name); });

struct QuestionCase {
  const char* name;
  UserInterface::SaveChangesAnswer answer;
  bool read;
  uint8_t saved_min_chars;
};

class ReadQuestionTest : public ReaderMemoryTest,
                         public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(ReadQuestionTest, UnsavedChangesAreAskedAboutBeforeTheRead) {
  const QuestionCase& c = GetParam();
  StartWithReaders(1);
  // Three different minimums tell the sources apart: the reader holds 3, the window is set to 7
  // and the file has 1.
  Reader().SetMemory(MemoryOf(TestSetup(), 0));
  Controls().seMinChars->setValue(7);
  ui.save_changes_answers = {c.answer};

  Items().ReadFromReader1->trigger();

  EXPECT_EQ(ui.Texts(), QStringList{"Save changes to default.stp?"});
  // Cancel must stop before the first frame, so the reader sees either the whole read or nothing.
  EXPECT_EQ(Reader().TransactionCount(), c.read ? 105 : 0);
  EXPECT_EQ(Controls().seMinChars->value(), c.read ? 3 : 7);
  EXPECT_EQ(Main().windowTitle(), c.read ? kReadCaption : kCaption + "default.stp");
  // Save writes the window's 7 before the read replaces it with 3. After Cancel and Discard the
  // file keeps its 1.
  EXPECT_EQ(ReadAll(Path("default.stp")).at(264), c.saved_min_chars);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReadQuestionTest,
    ::testing::Values(QuestionCase{"Cancel", UserInterface::SaveChangesAnswer::Cancel, false, 1},
                      QuestionCase{"Discard", UserInterface::SaveChangesAnswer::Discard, true, 1},
                      QuestionCase{"Save", UserInterface::SaveChangesAnswer::Save, true, 7}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ReaderMemoryTest, ASetupReadFromTheReaderIsSavedUnderANewNameOnly) {
  StartWithReaders(1);
  Reader().SetMemory(MemoryOf(TestSetup(), 0));
  Items().ReadFromReader1->trigger();
  // Taken after the read, so the comparison below covers the save alone.
  const QByteArray default_file = ReadAll(Path("default.stp"));
  const QString chosen = dir.filePath("work/from-reader.stp");
  ui.save_names = {chosen};

  // The plain Save command, not Save As: a setup from the reader has no file of its own, so Save
  // has to ask for a name.
  EXPECT_TRUE(Main().Save1Click());

  EXPECT_EQ(ReadAll(Path("default.stp")), default_file) << "the current file is not replaced";
  const QByteArray saved = ReadAll(chosen);
  ASSERT_EQ(saved.size(), 10001);
  EXPECT_EQ(saved.at(264), 3);
  EXPECT_EQ(Main().windowTitle(), kCaption + chosen);
  // Once saved, the setup belongs to its file, and later saves go there.
  EXPECT_FALSE(Main().SetupFromReader());
}

TEST_F(ReaderMemoryTest, LeavingASetupReadFromTheReaderAsksToSaveIt) {
  StartWithReaders(1);
  // The reader holds the very setup of the current file: it is still unsaved.
  Reader().SetMemory(MemoryOf(TestSetup(), 0));
  Items().ReadFromReader1->trigger();
  ui.save_changes_answers = {UserInterface::SaveChangesAnswer::Discard};

  Main().New1Click();

  // The question has its own wording, because no file name belongs to this setup.
  EXPECT_EQ(ui.Texts(), QStringList{"Save the setup read from the reader?"});
  EXPECT_EQ(Main().windowTitle(), kCaption + "default.stp");
  EXPECT_FALSE(Main().SetupFromReader());
}

TEST_F(ReaderMemoryTest, TheReadNeedsNoRoomForTheWindowsOwnSequences) {
  StartWithReaders(1);
  Reader().SetMemory(MemoryOf(TestSetup(), 0));
  // 40 keys: more than the reader's 32 bytes.
  Controls().lblTrack2Preamble->SetSequence(QString(40, u'a'));
  ui.save_changes_answers = {UserInterface::SaveChangesAnswer::Discard};

  Items().ReadFromReader1->trigger();

  // Just the expected question, no error about the length: a read must not build a memory image
  // from the window's sequences first, as programming does.
  EXPECT_EQ(ui.Texts(), QStringList{"Save changes to default.stp?"});
  EXPECT_EQ(Controls().lblTrack2Preamble->text(), kPreamble);
}

TEST_F(ReaderMemoryTest, TheProgramButtonStartsNoRunDuringARead) {
  StartWithReaders(1);
  Reader().SetMemory(MemoryOf(TestSetup(), 0));
  // Clicks Program at the thirtieth wait, in the middle of the read.
  waits.on_wait = [this](int n) {
    if (n == 30) ClickProgram();
  };

  Items().ReadFromReader1->trigger();

  // A second run would have mixed "W" frames into the 105 reads or stopped them early.
  EXPECT_EQ(FrameLetters(Reader()), QString(105, u'R'));
  EXPECT_EQ(Controls().seMinChars->value(), 3);
  EXPECT_EQ(ui.Texts(), QStringList());
}

TEST_F(ReaderMemoryTest, ClosingTheWindowDuringAReadEndsTheReadAndThenTheProgram) {
  StartWithReaders(1);
  Reader().SetMemory(MemoryOf(TestSetup(), 0));
  Main().show();
  waits.on_wait = [this](int n) {
    if (n == 10) Main().close();  // while the tenth byte is being read
  };

  // The window cannot go away while the read still uses it, so closing only asks the read to stop;
  // the program ends after that, within the same trigger.
  EXPECT_TRUE(EndsTheProgram([this] { Items().ReadFromReader1->trigger(); }));

  // A read that was stopped programmed nothing, and says so.
  EXPECT_EQ(ui.Texts(), QStringList{"User Abort!! The reader's memory was not read."});
  // The byte being read at the time of the close is the last one; no further frame is sent.
  EXPECT_EQ(Reader().TransactionCount(), 10);
  EXPECT_FALSE(Main().SetupFromReader());
  // The window keeps the default minimum of 1; the ten bytes already read are not shown.
  EXPECT_EQ(Controls().seMinChars->value(), 1);
}

TEST_F(ReaderMemoryTest, WithoutAReaderTheReadPromptsAndTheWindowKeepsItsSetup) {
  StartWithReaders(0);
  Controls().seMinChars->setValue(7);
  ui.save_changes_answers = {UserInterface::SaveChangesAnswer::Discard};

  Items().ReadFromReader1->trigger();

  // The order matters: the user settles the unsaved changes first and is asked for the reader
  // afterwards.
  EXPECT_EQ(ui.Texts(), (QStringList{"Save changes to default.stp?", kConnectPrompt}));
  // Discard permits the edits to be dropped, but only a completed read replaces them. Without a
  // reader the 7 stays.
  EXPECT_EQ(Controls().seMinChars->value(), 7);
  EXPECT_EQ(Main().windowTitle(), kCaption + "default.stp");
  // A run that ended at the prompt must release the busy state, or no later run could start.
  EXPECT_FALSE(Main().Programming().ProgrammingBusy());
}

struct ReadFaultCase {
  const char* name;
  EmulatedFault fault;
  // Frames the reader sees up to and including the one that fails.
  int frames;
};

class ReadFaultTest : public ReaderMemoryTest,
                      public ::testing::WithParamInterface<ReadFaultCase> {};

TEST_P(ReadFaultTest, AFailedReadIsReportedOnceAndTheWindowKeepsItsSetup) {
  const ReadFaultCase& c = GetParam();
  StartWithReaders(1, {c.fault});
  Reader().SetMemory(MemoryOf(TestSetup(), 0));

  Items().ReadFromReader1->trigger();

  // One failure must give one message, not one for each step that it ends.
  ASSERT_EQ(ui.messages.size(), 1U) << ui.Texts().join(" | ").toStdString();
  EXPECT_EQ(ui.messages.front().kind, FakeUi::Message::Error);
  EXPECT_EQ(Reader().TransactionCount(), c.frames) << "no read after the failed one";
  EXPECT_FALSE(ui.status_visible);
  EXPECT_EQ(Controls().seMinChars->value(), 1);
  EXPECT_EQ(Main().windowTitle(), kCaption + "default.stp");
  EXPECT_FALSE(Main().SetupFromReader());
  EXPECT_FALSE(Main().Programming().ProgrammingBusy());
}

// Addresses count from 0: a fault at 5 comes with the sixth frame, one at 40 with the forty-first.
INSTANTIATE_TEST_SUITE_P(
    Faults, ReadFaultTest,
    ::testing::Values(ReadFaultCase{"NoReply", {EmulatedFault::Kind::NoReply, 5}, 6},
                      ReadFaultCase{"Unplugged", {EmulatedFault::Kind::Unplug, 40}, 41}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ReaderMemoryTest, ProgrammingSendsOnlyItsWritesWhileThePreviousSetupIsNotKept) {
  StartWithReaders(1);
  Reader().SetMemory(MemoryOf(TestSetup(), 0));

  ClickProgram();

  // Programming takes 106 write frames. With the setting off no read comes before them, and not
  // even the backup folder is created.
  EXPECT_EQ(FrameLetters(Reader()), QString(106, u'W'));
  EXPECT_FALSE(QDir(BackupFolder()).exists());
}

TEST_F(ReaderMemoryTest, KeepingThePreviousSetupSavesTheReadersMemoryBeforeTheWrites) {
  StartWithReaders(1);
  // Differs from the default setup in the window, so the backup can be told from what is written
  // after it.
  const T_reader_image previous = MemoryOf(TestSetup(), 0);
  Reader().SetMemory(previous);
  Items().KeepPreviousSetup1->trigger();

  ClickProgram();

  EXPECT_EQ(ui.Texts(), QStringList{kCompleted});
  // The whole memory is read before the first write; a backup taken later would already hold new
  // bytes.
  EXPECT_EQ(FrameLetters(Reader()), QString(105, u'R') + QString(106, u'W'));
  const QStringList backups = Backups();
  ASSERT_EQ(backups.size(), 1);
  const QByteArray kept = ReadAll(QDir(BackupFolder()).filePath(backups.front()));
  // The backup is the bare 105 bytes with nothing around them, the same form that Restore Reader
  // accepts.
  EXPECT_EQ(kept, QByteArray(reinterpret_cast<const char*>(previous.data()), 105));
  // Address 5 holds the minimum: 3 in the kept memory, 1 in the window's setup.
  EXPECT_EQ(Reader().Memory()[5], 1) << "the window's setup was written after";
}

TEST_F(ReaderMemoryTest, WhenThePreviousSetupCannotBeReadNothingIsWritten) {
  StartWithReaders(1, {{EmulatedFault::Kind::NoReply, 3}});
  const T_reader_image previous = MemoryOf(TestSetup(), 0);
  Reader().SetMemory(previous);
  Items().KeepPreviousSetup1->trigger();

  ClickProgram();

  EXPECT_EQ(ui.Texts(),
            QStringList{"Error receiving data from USB Kardivo III Memory #3 !!\r\r  Check "
                        "connection."});
  // Addresses 0 to 3 are asked for, the last without a reply, and then the run ends. Without a
  // backup there must be no write, and no partial file may remain.
  EXPECT_EQ(FrameLetters(Reader()), "RRRR");
  EXPECT_EQ(Reader().Memory(), previous);
  EXPECT_EQ(Backups(), QStringList());
}

TEST_F(ReaderMemoryTest, RestoreReaderWritesTheChosenMemoryBackExactly) {
  StartWithReaders(1);
  // Bytes that no setup gives: the file is written as it is.
  T_reader_image saved = MemoryOf(TestSetup(), 4);
  saved[0] = 0x33;
  saved[100] = 0x07;
  const QString file = dir.filePath("saved.bin");
  WriteAll(file, QByteArray(reinterpret_cast<const char*>(saved.data()), 105));
  ui.backup_names = {file};
  // Yes to the question; without it the fake says No and nothing is written.
  ui.yes_no_answers = {true};

  Items().RestoreReader1->trigger();

  EXPECT_EQ(ui.Texts(),
            (QStringList{RestoreReaderQuestion(file, QStringLiteral("the reader emulated:1")),
                         kCompleted}));
  // Restoring only writes. It makes no backup here, since the setting is off.
  EXPECT_EQ(FrameLetters(Reader()), QString(106, u'W'));
  // Compares all bytes, with the two odd ones: a detour through the window's setup would have lost
  // them.
  EXPECT_EQ(Reader().Memory(), saved);
  EXPECT_EQ(Main().windowTitle(), kCaption + "default.stp") << "the window's setup stays";
}

TEST_F(ReaderMemoryTest, AFileThatIsNoReaderMemoryIsRefusedBeforeTheReaderIsAsked) {
  // An empty file, one byte too few, one too many, and the size of a setup file, which a user
  // could pick by mistake.
  for (const int size : {0, 104, 106, 10001}) {
    StartWithReaders(1);
    const QString file = dir.filePath(QStringLiteral("saved-%1.bin").arg(size));
    WriteAll(file, QByteArray(size, '\x01'));
    ui.messages.clear();
    ui.backup_names = {file};

    Items().RestoreReader1->trigger();

    EXPECT_EQ(ui.Texts(), QStringList{file + " is not a saved reader memory: a reader's memory is "
                                             "exactly 105 bytes."})
        << size;
    EXPECT_EQ(Reader().TransactionCount(), 0) << size;
    // The windows go before the readers, because their controller was given references to them.
    // Clearing the list makes Reader() return the new reader in the next round.
    windows.reset();
    readers.clear();
  }
}

// File > Compare with Reader reads the reader and tells how it differs from what the Program
// button would write; it writes nothing and changes nothing in the window.
TEST_F(ReaderMemoryTest, CompareWithReaderSaysTheReaderHoldsTheSetupJustProgrammed) {
  StartWithReaders(1);
  // Puts the window's setup into the reader, so both sides are equal by the program's own writing.
  ClickProgram();
  ui.messages.clear();

  Items().CompareWithReader1->trigger();

  EXPECT_EQ(ui.Texts(), QStringList{"The reader holds this setup."});
  EXPECT_EQ(FrameLetters(Reader()), QString(106, u'W') + QString(105, u'R'));
  EXPECT_FALSE(ui.status_visible);
}

TEST_F(ReaderMemoryTest, CompareWithReaderNamesEachFieldWithBothValuesAndChangesNothing) {
  StartWithReaders(1);
  // The reader now holds the defaults, a minimum of 1 and no fixed setup. The edits after this are
  // made in the window only.
  ClickProgram();
  ui.messages.clear();
  Controls().seMinChars->setValue(5);
  Main().PredefinedSetup1Click();
  // Item 2 is fixed setup 3, as the group counts from 0. With the minimum of 5 this gives two
  // differences, at addresses 3 and 5.
  Main().SetupRadioGroup().SetItemIndex(2);
  const QString title = Main().windowTitle();

  Items().CompareWithReader1->trigger();

  ASSERT_EQ(ui.messages.size(), 1U) << ui.Texts().join(" | ").toStdString();
  EXPECT_EQ(ui.messages.front().kind, FakeUi::Message::Information);
  EXPECT_EQ(ui.Texts().front(),
            "The reader holds another setup than this one:\r\r"
            "Min characters in Track 2: this setup " +
                IsolatedText("5") + ", the reader " + IsolatedText("1") +
                "\rFixed setup: this setup " + IsolatedText("3") + ", the reader " +
                IsolatedText("none (custom setup)") +
                "\rMemory addresses that differ: " + IsolatedText("3, 5"));
  // The 106 writes come from the Program click above; the comparison adds reads only.
  EXPECT_EQ(FrameLetters(Reader()), QString(106, u'W') + QString(105, u'R'));
  EXPECT_EQ(Controls().seMinChars->value(), 5);
  EXPECT_EQ(Main().SetupRadioGroup().ItemIndex(), 2);
  EXPECT_EQ(Main().windowTitle(), title);
  EXPECT_FALSE(Main().SetupFromReader());
}

TEST_F(ReaderMemoryTest, CompareWithReaderShowsAnEmptySequenceAsEmpty) {
  StartWithReaders(1);
  Reader().SetMemory(MemoryOf(TestSetup(), 0));
  Controls().lblTrack2Postamble->SetSequence(QString());
  // Set to the reader's own preamble, so that this field is equal on both sides and the emptied
  // postamble is the difference to look for.
  Controls().lblTrack2Preamble->SetSequence(kPreamble);

  Items().CompareWithReader1->trigger();

  ASSERT_EQ(ui.messages.size(), 1U);
  // The "\r" on both sides makes sure that this is a complete line of the message, with nothing
  // after the reader's value.
  EXPECT_TRUE(ui.Texts().front().contains("\rTrack 2 postamble: this setup (empty), the reader " +
                                          IsolatedText(kPostamble) + "\r"))
      << ui.Texts().front().toStdString();
  EXPECT_EQ(FrameLetters(Reader()), QString(105, u'R'));
}

TEST_F(ReaderMemoryTest, CompareWithoutAReaderPromptsAndShowsNoComparison) {
  StartWithReaders(0);

  Items().CompareWithReader1->trigger();

  // The prompt is the sole message: with nothing read, no comparison may be made up.
  EXPECT_EQ(ui.Texts(), QStringList{kConnectPrompt});
  EXPECT_FALSE(Main().Programming().ProgrammingBusy());
}

TEST_F(ReaderMemoryTest, CompareWithAFailedReadReportsTheFailureOnly) {
  StartWithReaders(1, {{EmulatedFault::Kind::NoReply, 5}});

  Items().CompareWithReader1->trigger();

  // The failure replaces the comparison; the five bytes read before it must not be reported as
  // differences.
  ASSERT_EQ(ui.messages.size(), 1U) << ui.Texts().join(" | ").toStdString();
  EXPECT_EQ(ui.messages.front().kind, FakeUi::Message::Error);
  EXPECT_EQ(Reader().TransactionCount(), 6);
}

// Restore Reader names the reader and the file before it writes; No writes nothing.
TEST_F(ReaderMemoryTest, RestoreReaderAsksFirstNamingTheReaderAndTheFile) {
  StartWithReaders(1);
  const T_reader_image before = Reader().Memory();
  const QString file = dir.filePath("saved.bin");
  WriteAll(file, QByteArray(105, '\x01'));
  // A file is chosen but the question gets no answer, which the fake takes as No.
  ui.backup_names = {file};

  Items().RestoreReader1->trigger();

  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].kind, FakeUi::Message::Question);
  // Written out in full, unlike the test above that calls RestoreReaderQuestion, so that a change
  // in that function's text is noticed.
  EXPECT_EQ(ui.messages[0].text,
            QStringLiteral("Write the setup saved in %1 to the reader emulated:1?\r\rWhat the "
                           "reader holds now is replaced.")
                .arg(file));
  EXPECT_EQ(Reader().TransactionCount(), 0);
  EXPECT_EQ(Reader().Memory(), before);
}

// The completion box of a run that kept the reader's memory names the file it was kept in; a run
// that kept none names none.
TEST_F(ReaderMemoryTest, TheCompletionNamesTheBackupFile) {
  StartWithReaders(1);
  ClickProgram();
  EXPECT_EQ(ui.Texts(), QStringList{kCompleted});
  // The first run is made with the setting off, so the list must still be empty here.
  EXPECT_EQ(ui.completion_backups, QStringList());

  Items().KeepPreviousSetup1->trigger();
  ui.messages.clear();
  ClickProgram();
  EXPECT_EQ(ui.Texts(), QStringList{kCompleted});
  const QStringList backups = Backups();
  ASSERT_EQ(backups.size(), 1);
  // One entry for two runs, and with the full path, so the user can find the file.
  EXPECT_EQ(ui.completion_backups, QStringList{QDir(BackupFolder()).filePath(backups.front())});
}

// A read names reading in the status window for as long as it lasts; a run that keeps the
// reader's memory before writing is a write, and keeps the programming text.
TEST_F(ReaderMemoryTest, AReadSaysItReadsAndAWriteDoesNot) {
  StartWithReaders(1);
  Reader().SetMemory(MemoryOf(TestSetup(), 0));
  // Looks at the status each time the window processes events while it is shown. No recorded
  // change yet counts as not reading.
  ui.on_process_events = [this] {
    if (ui.status_visible)
      seen_reading << (!ui.reading_changes.empty() && ui.reading_changes.back());
  };
  Items().ReadFromReader1->trigger();
  // Without this check the next one would pass even if the status had never been looked at.
  ASSERT_FALSE(seen_reading.isEmpty());
  EXPECT_FALSE(seen_reading.contains(false)) << "the status window showed programming";
  // Turned on once and off once; a status left on would carry over into the next run.
  EXPECT_EQ(ui.reading_changes, (std::vector<bool>{true, false}));

  Items().KeepPreviousSetup1->trigger();
  // Both lists still hold the read's entries, which would make the check on the write fail.
  ui.reading_changes.clear();
  seen_reading.clear();
  ClickProgram();
  ASSERT_FALSE(seen_reading.isEmpty());
  // This run begins with 105 reads for the backup, and even during those the status must speak of
  // programming.
  EXPECT_FALSE(seen_reading.contains(true)) << "the write said reading";
}

}  // namespace
