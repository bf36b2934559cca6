/*
 * Edits the preamble and postamble sequences through the main window's controls and reads back the
 * labels that report on them. A new sequence must at once change its byte count and over-limit
 * mark, and the one hint that both sequences share. The last test fills the labels from an opened
 * setup file instead. Start() has to run before a control is touched.
 */
#include "keyboard/sequence_label.h"
#include "setup/short_string.h"
#include "tests/support/files.h"
#include "tests/support/gui_fixture.h"

namespace {

using ByteBudgetTest = GuiFixture;

struct BudgetCase {
  QString text;
  QString size;
  bool over;
};

TEST_F(ByteBudgetTest, FollowsEveryEditOfEitherSequence) {
  Start();
  const QString eleven_enters = QString("<Enter>").repeated(11);
  // The count is not of characters: <Enter> costs 3 bytes and <delay> 1, so ten and two give 10 *
  // 3 + 2 = 32, which still fits, while eleven <Enter> give 33.
  const BudgetCase cases[] = {
      {"", "0 / 32 bytes", false},
      {"<Enter>", "3 / 32 bytes", false},
      {"<Ctrl>a<delay><Enter>", "10 / 32 bytes", false},
      {QString("<Enter>").repeated(10) + "<delay><delay>", "32 / 32 bytes", false},
      {eleven_enters, "33 / 32 bytes !", true},
  };
  const std::pair<SequenceLabel*, QLabel*> sequences[] = {
      {Controls().lblTrack2Preamble, Controls().lblPreambleBytes},
      {Controls().lblTrack2Postamble, Controls().lblPostambleBytes},
  };
  for (const auto& [sequence, size] : sequences) {
    for (const BudgetCase& c : cases) {
      sequence->SetSequence(c.text);
      EXPECT_EQ(size->text(), c.size) << c.text.toStdString();
      EXPECT_EQ(size->property("overLimit").toBool(), c.over) << c.text.toStdString();
    }
    sequence->SetSequence("");
  }
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Main().Records().setup_data.sequences[1].text.length, 0) << "the record is not touched";
}

TEST_F(ByteBudgetTest, NamesTheTokensThatTypeNothing) {
  Start();
  EXPECT_EQ(Controls().lblBudgetHint->text(), "");
  Controls().lblTrack2Preamble->SetSequence("a<Insert> b<Insert>");
  Controls().lblTrack2Postamble->SetSequence("<Pause><Enter>");
  // <Insert> stands twice in the preamble but is named once.
  EXPECT_EQ(Controls().lblBudgetHint->text(),
            "Names no reader key, types nothing - preamble: <Insert>, a typed space; "
            "postamble: <Pause>");
  Controls().lblTrack2Preamble->SetSequence("<Ins>");
  Controls().lblTrack2Postamble->SetSequence("<Enter>");
  EXPECT_EQ(Controls().lblBudgetHint->text(), "");
}

TEST_F(ByteBudgetTest, ShowsTheSequencesOfAnOpenedFile) {
  QByteArray file = CraftedSetupFile();
  const QByteArray preamble = "<Tab>a<Enter>";
  // Byte 526 is the preamble's length and its text starts at 527. Replacing 13 bytes by 13 leaves
  // 1297, the postamble's length, in place.
  file[526] = static_cast<char>(preamble.size());
  file.replace(527, preamble.size(), preamble);
  file[1297] = 0;
  WriteAll(Path("shop.stp"), file);
  Start();
  ui.open_names = {Path("shop.stp")};
  Main().Open1Click();
  EXPECT_EQ(Controls().lblPreambleBytes->text(), "9 / 32 bytes");
  EXPECT_EQ(Controls().lblPostambleBytes->text(), "0 / 32 bytes");
}

}  // namespace
