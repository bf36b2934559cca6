// The reader side of the main window: the status-bar texts of arriving and departing devices,
// the hidden device list, and the Program button driving whole runs against the emulated reader
// through the real device controller.

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/qt_user_interface.h"
#include "app/radio_group.h"
#include "app/status.h"
#include "backends/emulated/emulated_reader.h"
#include "backends/emulated/emulated_reader_source.h"
#include "device/device_list.h"
#include "device/hid_device_controller.h"
#include "protocol/programming.h"
#include "tests/support/fake_hid_source.h"
#include "tests/support/files.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/program_end.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recording_waits.h"
#include "tests/support/test_reader.h"
#include "tests/support/when_shown.h"

namespace {

const QString kCompleted =
    QStringLiteral("USB Kardivo III programming completed ok.                          ");
const QString kUserAbort = QStringLiteral("User Abort!! Not all data was programmed !!!");

class MainWindowReaderTest : public GuiFixture {
 protected:
  // Runs before any test calls StartWithDevices, so the waits are in place by the time Start is
  // called.
  void SetUp() override {
    GuiFixture::SetUp();
    window_waits = &waits;
    ui.process_qt_events = true;
  }

  // The window with a controller of its own that lists only the test's devices, scanned once.
  void StartWithDevices(int emulated_readers = 0) {
    // The window has to exist first, because the controller built below is handed to it through
    // Main().
    Start();
    auto controller = std::make_unique<HidDeviceController>();
    auto owned = std::make_unique<FakeHidSource>();
    // The plain pointer is taken before the move, since std::move leaves owned null. The
    // controller owns the source from then on, and tests only use the pointer to attach and detach
    // devices.
    source = owned.get();
    controller->AddSource(std::move(owned));
    for (int i = 0; i < emulated_readers; ++i) {
      // Each reader sits behind its own unique_ptr, so its address stays the same when the vector
      // grows; ListEmulatedReader is handed a reference to it.
      readers.push_back(std::make_unique<TestReader>());
      ListEmulatedReader(*controller, *readers.back());
    }
    // The controller goes to the window before the first Rescan, so the window is already
    // connected when the devices are found.
    Main().SetHidCtl(std::move(controller));
    Main().HidCtl()->Rescan();
  }
  // A real mouse click on the button, not a call of its handler. Tests check the results straight
  // after it, so it returns only when the run it started has ended.
  void ClickProgram() { QTest::mouseClick(Controls().BitBtn1, Qt::LeftButton); }
  QString StatusBarText() { return Controls().StatusBar1->currentMessage(); }

  // Has to stay declared above waits, which is initialised with it, because members are
  // constructed in the order of their declaration.
  QStringList log;
  RecordingWaits waits{log};
  std::vector<std::unique_ptr<TestReader>> readers;
  FakeHidSource* source = nullptr;
};

TEST_F(MainWindowReaderTest, ArrivingAndDepartingDevicesSetAndClearTheStatusBar) {
  struct Step {
    bool attach;
    const char* name;
    const char* status_bar;
  };
  // The steps share one window and one source, so each expected text also depends on the steps
  // before it. For instance, attaching "Keyboard" after the detach leaves the bar empty, while
  // detaching "Keyboard" at the end leaves the Orvel text standing.
  const Step steps[] = {
      {true, "USB Kardivo III", " **  USB Kardivo III Detected **"},
      {false, "USB Kardivo III", ""},
      {true, "Keyboard", ""},
      {true, "Kardivo II", " **  Kardivo II Detected **"},
      // "Kardivo I" does not set the text but its departure clears it.
      {true, "USB Kardivo I", " **  Kardivo II Detected **"},
      {false, "USB Kardivo I", ""},
      {true, "Orvel Kardivo III", " **  Orvel Kardivo III Detected **"},
      {false, "Keyboard", " **  Orvel Kardivo III Detected **"},
  };
  StartWithDevices();
  for (const Step& step : steps) {
    // The device is built from the name again for a detach, which relies on equal names giving
    // equal paths.
    const QString name = QString::fromLatin1(step.name);
    if (step.attach)
      source->Attach(FakeHidSource::Device(name));
    else
      source->Detach(FakeHidSource::Device(name).path);
    // Attach and Detach change only the fake source; the text is compared after a scan has let the
    // controller notice the change.
    Main().HidCtl()->Rescan();
    EXPECT_EQ(StatusBarText(), QString::fromLatin1(step.status_bar))
        << (step.attach ? "after attaching " : "after detaching ") << step.name;
  }
}

TEST_F(MainWindowReaderTest, TheHiddenDeviceListShowsTheDevicesAndTheSearchPosition) {
  StartWithDevices(1);
  source->Attach(FakeHidSource::Device(QStringLiteral("Keyboard")));
  Main().HidCtl()->Rescan();
  QListWidget& box = *Controls().DevListBox;
  // The reader was found by the scan inside StartWithDevices and the keyboard by the second one.
  // The test expects them in that order, although the keyboard's source was added to the
  // controller first.
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(box.item(0)->text(), EmulatedReader::ProductName());
  EXPECT_EQ(box.item(1)->text(), QStringLiteral("Keyboard"));
  // No row is current until a search has run; FindReader below then moves the mark to the device
  // it found, here row 0.
  EXPECT_EQ(box.currentRow(), -1);
  EXPECT_FALSE(box.isVisible());

  ASSERT_TRUE(Main().Programming().FindReader());

  EXPECT_EQ(box.currentRow(), 0);
  // Each item carries its device as a pointer in the user role, so this compares identity and not
  // just the name.
  EXPECT_EQ(box.item(0)->data(Qt::UserRole).value<void*>(), Main().Programming().CurrentDevice());
}

// A device's name with terminal controls and a direction mark is shown escaped, in the list and in
// the status bar.
TEST_F(MainWindowReaderTest, ADevicesNameIsShownEscaped) {
  StartWithDevices();
  source->Attach(FakeHidSource::Device(QStringLiteral("Kardivo II\x1b[2J\u202e")));
  Main().HidCtl()->Rescan();
  QListWidget& box = *Controls().DevListBox;
  ASSERT_EQ(box.count(), 1);
  EXPECT_EQ(box.item(0)->text(), QStringLiteral("Kardivo II\\x1B[2J\\u{202E}"));
  EXPECT_EQ(StatusBarText(), QStringLiteral(" **  Kardivo II\\x1B[2J\\u{202E} Detected **"));
}

struct ProgramCase {
  const char* name;
  bool fixed_mode;
  // Selected in both modes, but it counts only in the fixed one: CustomSetup selects index 3 and
  // still expects byte 3 to be 0. An index of -1 means that nothing is selected.
  int item_index;
  QStringList messages;
  // Zero means the run was refused before anything was sent to the reader.
  int transactions;
  // Expected content of reader memory at offset 3: 0 for a custom setup, otherwise the item index
  // plus one, so index 6 gives 7.
  uint8_t byte3;
};

class ProgramButtonTest : public MainWindowReaderTest,
                          public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramButtonTest, TheProgramButtonWritesTheWindowsSetup) {
  const ProgramCase& c = GetParam();
  StartWithDevices(1);
  Main().show();
  // The window starts in custom mode, so only the fixed cases have to switch.
  if (c.fixed_mode) Main().PredefinedSetup1Click();
  Main().SetupRadioGroup().SetItemIndex(c.item_index);
  // The run copies the window into the setup record first.
  Controls().seMinChars->setValue(7);

  ClickProgram();

  EXPECT_EQ(ui.Texts(), c.messages);
  const TestReader& reader = *readers.front();
  EXPECT_EQ(reader.TransactionCount(), c.transactions);
  // A refused run sends nothing, so the reader's memory has nothing to show for it.
  if (c.transactions > 0) {
    EXPECT_EQ(reader.Memory()[5], 7);
    EXPECT_EQ(reader.Memory()[3], c.byte3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ProgramButtonTest,
    ::testing::Values(ProgramCase{"CustomSetup", false, 3, {kCompleted}, 106, 0},
                      ProgramCase{"FixedSetup7", true, 6, {kCompleted}, 106, 7},
                      ProgramCase{"FixedSetupNoneChosen",
                                  true,
                                  -1,
                                  {QStringLiteral("No Setup selected !! לא נבחרה אף הגדרה")},
                                  0,
                                  0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainWindowReaderTest, AClickDuringARunStartsNoSecondRun) {
  StartWithDevices(1);
  Main().show();
  // The hook clicks again from inside the first run, at its 30th wait. A second run would show up
  // as more than 106 transactions or as a second completion message.
  waits.on_wait = [this](int n) {
    if (n == 30) ClickProgram();
  };

  ClickProgram();

  EXPECT_EQ(readers.front()->TransactionCount(), 106);
  EXPECT_EQ(ui.Texts(), QStringList{kCompleted});
  EXPECT_FALSE(Main().Programming().ProgrammingBusy());
}

// The moment of a programming run at which the user closes the main window.
struct CloseCase {
  const char* name;
  // Chooses the hook that closes the window: on_settle when true, otherwise the tenth call of
  // on_wait.
  bool during_settle_pause;
  int transactions;  // the frame under way is still sent
};

// With the desktop program's own message boxes and status window.
class CloseDuringARunTest : public MainWindowReaderTest,
                            public ::testing::WithParamInterface<CloseCase> {
 protected:
  void SetUp() override {
    MainWindowReaderTest::SetUp();
    // Replaces the user interface before StartWithDevices is called, so the run opens real
    // QMessageBox windows, which the test has to answer.
    window_user = &qt_ui;
  }
  QtUserInterface qt_ui;
};

TEST_P(CloseDuringARunTest, TheRunEndsWithTheUserAbortBoxAndThenTheProgramEnds) {
  const CloseCase& c = GetParam();
  StartWithDevices(1);
  qt_ui.SetDialogParent(&Main());
  // Passed as a function because the status window is built only when first used; at this point
  // the pointer may still be null.
  qt_ui.SetStatusForm([this] { return windows->StatusForm.get(); });
  Main().show();
  const auto close_box = [this] { Main().close(); };
  if (c.during_settle_pause)
    waits.on_settle = close_box;
  else
    waits.on_wait = [&](int n) {
      if (n == 10) close_box();  // while the tenth byte is being written
    };
  QStringList answered;
  // Starts as true so that the check below fails if no box ever appears.
  bool status_visible_at_answer = true;
  // Must be alive before the event loop starts, because the box waits for an answer and nobody
  // else gives one.
  const WhenShown<QMessageBox> user([&](QMessageBox& box) {
    answered << box.text();
    status_visible_at_answer = windows->StatusForm->isVisible();
    box.button(QMessageBox::Ok)->click();
  });

  // The click is queued so that the run takes place inside exec(). Started before it, the run
  // would end with no event loop to quit, and exec() would not return.
  QTimer::singleShot(0, &Main(), [this] { ClickProgram(); });
  EXPECT_EQ(QCoreApplication::exec(), 0) << "the program ends after the answer";

  EXPECT_EQ(answered, QStringList{QStringLiteral("User Abort!! Not all data was programmed !!!")})
      << "the box was on the screen until the user answered it";
  EXPECT_FALSE(status_visible_at_answer);
  EXPECT_EQ(readers.front()->TransactionCount(), c.transactions);
  EXPECT_FALSE(Main().Programming().ProgrammingBusy());
  EXPECT_TRUE(Main().Programming().Link().f_do_close_app);
}

INSTANTIATE_TEST_SUITE_P(Moments, CloseDuringARunTest,
                         ::testing::Values(CloseCase{"SettlePause", true, 1},
                                           CloseCase{"TenthByte", false, 10}),
                         [](const auto& test) { return std::string(test.param.name); });

// The answer to the unsaved-changes question when the window is closed during a run.
struct AnswerDuringARunCase {
  const char* name;
  UserInterface::SaveChangesAnswer answer;
  QString outcome;   // what the run tells the user at its end
  int transactions;  // the frame under way when the window was closed is still sent
  // The minimum stored in default.stp afterwards: 1 is the default written at the first start, 7
  // is the edit made in the window.
  uint8_t saved_min_chars;
};

class AnswerDuringARunTest : public MainWindowReaderTest,
                             public ::testing::WithParamInterface<AnswerDuringARunCase> {};

TEST_P(AnswerDuringARunTest, TheQuestionComesFirstAndOnlyAConfirmedCloseAbortsTheRun) {
  const AnswerDuringARunCase& c = GetParam();
  StartWithDevices(1);
  Main().show();
  Controls().seMinChars->setValue(7);
  ui.save_changes_answers = {c.answer};
  QString question;
  bool busy_at_question = false;
  ui.on_message = [&](const FakeUi::Message& message) {
    // The hook is called for other messages too, so anything but the question is skipped;
    // otherwise the final message of the run would overwrite what was noted.
    if (message.kind != FakeUi::Message::Question) return;
    question = message.text;
    busy_at_question = Main().Programming().ProgrammingBusy();
  };
  waits.on_wait = [this](int n) {
    if (n == 10) Main().close();  // while the tenth byte is being written
  };

  // The run happens inside this call, and the result tells whether it ended the program, which a
  // cancelled close must not do.
  const bool ended = EndsTheProgram([this] { ClickProgram(); });

  EXPECT_EQ(question, "Save changes to default.stp?");
  EXPECT_TRUE(busy_at_question);
  // The question is among the texts as well, so only the last one is the outcome of the run.
  EXPECT_EQ(ui.Texts().last(), c.outcome);
  EXPECT_EQ(readers.front()->TransactionCount(), c.transactions);
  const bool closes = c.answer != UserInterface::SaveChangesAnswer::Cancel;
  EXPECT_EQ(ended, closes) << "the program ends after a confirmed close's run";
  EXPECT_EQ(Main().isVisible(), !closes);
  EXPECT_EQ(Main().Programming().Link().f_do_close_app, closes);
  EXPECT_FALSE(Main().Programming().ProgrammingBusy());
  const QByteArray saved = ReadAll(Path("default.stp"));
  ASSERT_EQ(saved.size(), 10001);
  // Offset 264 of the setup file holds the minimum number of characters, so only the Save answer
  // turns the 1 there into 7.
  EXPECT_EQ(saved[264], c.saved_min_chars);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerDuringARunTest,
    ::testing::Values(AnswerDuringARunCase{"Cancel", UserInterface::SaveChangesAnswer::Cancel,
                                           kCompleted, 106, 1},
                      AnswerDuringARunCase{"Discard", UserInterface::SaveChangesAnswer::Discard,
                                           kUserAbort, 10, 1},
                      AnswerDuringARunCase{"Save", UserInterface::SaveChangesAnswer::Save,
                                           kUserAbort, 10, 7}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainWindowReaderTest, TheDetectedNoticeStaysWhileTheMenusAreUsed) {
  StartWithDevices();
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  source->Attach(FakeHidSource::Device(QStringLiteral("USB Kardivo III")));
  Main().HidCtl()->Rescan();
  const QString detected = QStringLiteral(" **  USB Kardivo III Detected **");
  ASSERT_EQ(StatusBarText(), detected);

  QMenuBar* bar = Main().menuBar();
  for (QAction* item : bar->actions()) {
    // Hovering over an action makes Qt send a status tip to the main window, and an empty tip
    // would by default clear the status bar.
    QTest::mouseMove(bar, bar->actionGeometry(item).center());
    EXPECT_EQ(StatusBarText(), detected) << "over " << item->text().toStdString();
  }
  QMenu* file = Controls().File1;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
  // The mouse moves below need a menu that is really on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
  for (QAction* item : file->actions()) {
    QTest::mouseMove(file, file->actionGeometry(item).center());
    EXPECT_EQ(StatusBarText(), detected) << "over " << item->text().toStdString();
  }
  file->close();
  EXPECT_EQ(StatusBarText(), detected);

  source->Detach(FakeHidSource::Device(QStringLiteral("USB Kardivo III")).path);
  Main().HidCtl()->Rescan();
  EXPECT_EQ(StatusBarText(), "") << "until the reader is removed";
}

TEST_F(MainWindowReaderTest, WithoutAReaderTheProgramButtonPromptsAndWritesNothing) {
  StartWithDevices();
  source->Attach(FakeHidSource::Device(QStringLiteral("Keyboard")));
  Main().HidCtl()->Rescan();
  Main().show();

  ClickProgram();

  EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("Make sure USB Kardivo III is connected, \r"
                                                   "and press OK to start programming...") +
                                    QString(20, u' ')});
  // The settle pause before writing is logged under this name, so its absence shows that the run
  // stopped before that point.
  EXPECT_FALSE(log.contains(QStringLiteral("settle 800")));
}

}  // namespace
