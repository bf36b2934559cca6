/*
 * Drives the main window to check the lines that show what the two Track 2 sequences type, and the
 * button menu that picks the layout for them. Setting a sequence or triggering a menu entry
 * refreshes the lines, and the tests read back their keys, marks, positions and pixels. The chosen
 * layout also goes to a preferences file, which a second start in the same test reads again. The
 * desktop layout has to be in the environment before Start() builds the window, so the fixture
 * sets it during set-up.
 */
#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSettings>
#include <QTextOption>
#include <QToolButton>

#include "app/language.h"
#include "keyboard/sequence_label.h"
#include "keyboard/typed_keys_line.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/rendered_text.h"

namespace {

// The desktop's layout comes from XKB_DEFAULT_LAYOUT here, whatever the machine has set.
class TypingPreviewWindowTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    // Kept so that TearDown can put it back; the variable belongs to the whole process.
    previous_layout = qgetenv("XKB_DEFAULT_LAYOUT");
    qputenv("XKB_DEFAULT_LAYOUT", "il");
  }
  void TearDown() override {
    GuiFixture::TearDown();
    // qgetenv gives an empty array for an unset variable, so an empty value is restored by
    // unsetting it.
    if (previous_layout.isEmpty())
      qunsetenv("XKB_DEFAULT_LAYOUT");
    else
      qputenv("XKB_DEFAULT_LAYOUT", previous_layout);
    // The language is also shared by the process, and one test switches it to Hebrew.
    InstallLanguage(QStringLiteral("en"));
  }

  static QStringList Shown(const TypedKeysLine* line) {
    QStringList shown;
    for (const TypedKey& key : line->Keys()) shown << key.shown;
    return shown;
  }
  static QString Marks(const TypedKeysLine* line) {
    QString marks;
    for (const TypedKey& key : line->Keys()) marks += key.differs ? u'd' : u'.';
    return marks;
  }
  QList<QAction*> Choices() { return Controls().btnTypedLayout->menu()->actions(); }
  // Finds an entry by the layout code in its data, since its text changes when the menu opens.
  // Returns null if no entry has that code, so callers assert before they trigger it.
  QAction* Choice(const QString& layout) {
    for (QAction* action : Choices())
      if (action->data().toString() == layout) return action;
    return nullptr;
  }
  // Empty when no entry is checked.
  QString Chosen() {
    for (QAction* action : Choices())
      if (action->isChecked()) return action->data().toString();
    return {};
  }

  QByteArray previous_layout;
};

TEST_F(TypingPreviewWindowTest, EachSequenceShowsWhatItTypesOnTheChosenLayout) {
  Start();
  auto& c = Controls();
  ASSERT_FALSE(Choices().isEmpty());
  EXPECT_EQ(Choices().first()->data().toString(), u"il"_qs) << "the desktop's layout first";
  // The menu has not been opened yet, so the entry shows the bare code and no language name.
  EXPECT_EQ(Choices().first()->text(), u"il (this computer)"_qs);
  EXPECT_EQ(Chosen(), u"il"_qs);
  EXPECT_EQ(c.btnTypedLayout->text(), u"Types on: il"_qs);
  for (const char* layout : {"us", "de", "fr", "ru", "ar"})
    EXPECT_NE(Choice(QString::fromLatin1(layout)), nullptr) << layout;

  c.lblTrack2Preamble->SetSequence(QStringLiteral("ab<Enter>"));
  c.lblTrack2Postamble->SetSequence(QStringLiteral("<Tab>1<F5>"));
  EXPECT_EQ(Shown(c.typesTrack2Preamble), (QStringList{u"ש"_qs, u"נ"_qs, u"⏎"_qs}));
  EXPECT_EQ(Marks(c.typesTrack2Preamble), u"dd."_qs);
  EXPECT_EQ(Shown(c.typesTrack2Postamble), (QStringList{u"⇥"_qs, u"1"_qs, u"[F5]"_qs}));
  EXPECT_EQ(Marks(c.typesTrack2Postamble), u"..."_qs);

  ASSERT_NE(Choice(QStringLiteral("de")), nullptr);
  // The preamble is not set again after this, so its new keys below prove that the choice alone
  // retypes sequences already shown.
  Choice(QStringLiteral("de"))->trigger();
  EXPECT_EQ(c.btnTypedLayout->text(), u"Types on: de"_qs);
  c.lblTrack2Postamble->SetSequence(QStringLiteral("yz"));
  EXPECT_EQ(Shown(c.typesTrack2Preamble), (QStringList{u"a"_qs, u"b"_qs, u"⏎"_qs}));
  EXPECT_EQ(Marks(c.typesTrack2Preamble), u"..."_qs);
  EXPECT_EQ(Shown(c.typesTrack2Postamble), (QStringList{u"z"_qs, u"y"_qs}));
  EXPECT_EQ(Marks(c.typesTrack2Postamble), u"dd"_qs);

  // The choice is kept for the next start.
  const QSettings preferences(QSettings::IniFormat, QSettings::UserScope,
                              QStringLiteral("kardivo-setup"), QStringLiteral("preferences"));
  EXPECT_EQ(preferences.value(QStringLiteral("preview/layout")).toString(), u"de"_qs);
  EXPECT_TRUE(QFile::exists(dir.filePath("config/kardivo-setup/preferences.ini")));
  // New windows hold nothing of the old ones, so the choice can come only from the preferences.
  windows.reset();
  Start();
  EXPECT_EQ(Chosen(), u"de"_qs);
  // The order follows the desktop's layout, not the chosen one.
  EXPECT_EQ(Choices().first()->data().toString(), u"il"_qs);
}

// As the menu opens it names each layout by the system's description, its code beside it.
TEST_F(TypingPreviewWindowTest, TheMenuNamesTheLayouts) {
  Start();
  QMenu* menu = Controls().btnTypedLayout->menu();
  // The descriptions are filled in on opening, so the menu really has to pop up before its texts
  // are read.
  menu->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  EXPECT_EQ(Choices().first()->text(), u"Hebrew (il, this computer)"_qs);
  for (const auto& [code, shown] :
       {std::pair{"de", u"German (de)"_qs}, std::pair{"ch", u"German (Switzerland) (ch)"_qs},
        std::pair{"gr", u"Greek (gr)"_qs}}) {
    ASSERT_NE(Choice(QString::fromLatin1(code)), nullptr) << code;
    EXPECT_EQ(Choice(QString::fromLatin1(code))->text(), shown) << code;
  }
  menu->close();
}

// A choice that cannot be kept still holds for this run, and the user is told.
TEST_F(TypingPreviewWindowTest, AChoiceThatCannotBeKeptIsReported) {
  Start();
  const QString preferences = dir.filePath("config/kardivo-setup/preferences.ini");
  // A directory at the file's path makes the write fail whatever rights the test runs with.
  ASSERT_TRUE(QDir().mkpath(preferences)) << "a folder where the file should be";
  ASSERT_NE(Choice(QStringLiteral("de")), nullptr);
  Choice(QStringLiteral("de"))->trigger();
  EXPECT_EQ(Controls().btnTypedLayout->text(), u"Types on: de"_qs);
  EXPECT_EQ(ui.Texts(),
            QStringList{"The preferences could not be written to " + preferences + "."});
}

TEST_F(TypingPreviewWindowTest, EachPreviewStandsUnderItsSequence) {
  Start();
  auto& c = Controls();
  const std::pair<QWidget*, QWidget*> pairs[] = {{c.ScrollBox1, c.typesTrack2Preamble},
                                                 {c.ScrollBox2, c.typesTrack2Postamble}};
  for (const auto& [sequence, preview] : pairs) {
    // With one parent, both positions are in the same coordinates and can be compared below.
    EXPECT_EQ(preview->parentWidget(), sequence->parentWidget());
    EXPECT_GE(preview->y(), sequence->geometry().bottom());
    // QRect::bottom() is the last row inside the box. For a box at y 10 and 20 high it is 29, so
    // the preview may start at 29 to 34.
    EXPECT_LT(preview->y(), sequence->geometry().bottom() + 6);
    EXPECT_GE(preview->x(), sequence->x());
    EXPECT_LE(preview->geometry().right(), sequence->geometry().right());
  }
  EXPECT_LE(c.typesTrack2Preamble->geometry().bottom(), c.ScrollBox2->y());
  EXPECT_LE(c.typesTrack2Postamble->geometry().bottom(), c.lblBudgetHint->y());
}

// In the Hebrew window the keys still go left to right in the order typed: each cell holds its
// own key's text, and the marked ones have the mark's colour behind them.
TEST_F(TypingPreviewWindowTest, HebrewReadsAsTypedLeftToRight) {
  // Installed before Start() so that the window is built right to left.
  ASSERT_TRUE(InstallLanguage(QStringLiteral("he")));
  Start();
  Main().show();
  auto& c = Controls();
  ASSERT_TRUE(Main().isRightToLeft());
  c.lblTrack2Preamble->SetSequence(QStringLiteral("shalom1<Esc>"));
  TypedKeysLine* line = c.typesTrack2Preamble;
  EXPECT_TRUE(line->isLeftToRight());
  EXPECT_EQ(Shown(line), (QStringList{u"ד"_qs, u"י"_qs, u"ש"_qs, u"ך"_qs, u"ם"_qs, u"צ"_qs, u"1"_qs,
                                      u"[Esc]"_qs}));
  const QList<QRect> cells = line->Cells();
  ASSERT_EQ(cells.size(), 8);
  const QImage picture = line->grab().toImage();
  const qreal ratio = picture.devicePixelRatio();
  for (qsizetype i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      EXPECT_GT(cells[i].left(), cells[i - 1].right());
    }
    // Cells are in logical pixels and the picture in device pixels. At a ratio of 2, a cell at
    // 10,0 of 12 by 20 is copied from 20,0 as 24 by 40.
    const QRect area(cells[i].topLeft() * ratio, cells[i].size() * ratio);
    const QImage cell = picture.copy(area);
    // The background covers more of a cell than its text does, so the most common colour is the
    // background. The comparison works both ways: an unmarked key must not have the mark's colour.
    EXPECT_EQ(MostCommonColour(cell) == (line->MarkColour().rgb() | 0xff000000u),
              line->Keys()[i].differs);
    // The same text drawn alone in a cell of that size.
    QImage alone(cell.size(), QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so that the font is scaled as in the grabbed picture and the logical
    // cell size fits the image.
    alone.setDevicePixelRatio(ratio);
    alone.fill(MostCommonColour(cell));
    QPainter painter(&alone);
    painter.setFont(line->font());
    painter.setPen(line->palette().color(QPalette::WindowText));
    QTextOption option(Qt::AlignCenter);
    // Without a fixed direction, the brackets of a text such as "[Esc]" could be reordered or
    // mirrored.
    option.setTextDirection(Qt::LeftToRight);
    painter.drawText(QRect(QPoint(0, 0), cells[i].size()), line->Keys()[i].shown, option);
    painter.end();
    EXPECT_EQ(InkOnly(cell), InkOnly(alone)) << line->Keys()[i].shown.toStdString();
  }
  // U+202D is the left-to-right override, which keeps Hebrew letters in typing order in the tool
  // tip.
  EXPECT_TRUE(line->toolTip().startsWith(QChar(0x202D)));
}

}  // namespace
