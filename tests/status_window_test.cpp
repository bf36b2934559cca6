/*
 * Tests where the status window appears, first as pure arithmetic on made-up screens and then with
 * the real windows. The second part reuses StatusWindowPlace for its expected position, so it
 * relies on the table to prove that function right.
 */
#include <QScreen>
#include <QTest>

#include "app/status.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/qt_printers.h"

namespace {

// Has to equal the position the program itself gives the status window, since the real window is
// expected exactly here when it fits.
const QPoint kOwnPlace(213, 241);

std::string Text(const QRect& rect) {
  return QStringLiteral("%1,%2 %3x%4")
      .arg(rect.x())
      .arg(rect.y())
      .arg(rect.width())
      .arg(rect.height())
      .toStdString();
}

struct PlaceCase {
  const char* what;
  QSize size;
  QRect screen;
  QRect main_window;
  QPoint place;
};

TEST(StatusWindowPlace, AtItsOwnPlaceWhenItFitsElseCentredOnTheMainWindowOnTheScreen) {
  const QSize size(615, 100);
  // At its own place the window ends at 213 + 615 = 828 and 241 + 100 = 341. One pixel less width
  // centres it: 40 + (745 - 615) / 2 = 105 and 60 + (560 - 100) / 2 = 290. A centred place off the
  // screen is moved to its edge, as with 230 raised to 300.
  const QList<PlaceCase> cases = {
      {"fits at its place", size, {0, 0, 1024, 768}, {100, 100, 745, 560}, kOwnPlace},
      {"fits just", size, {0, 0, 828, 341}, {0, 0, 745, 560}, kOwnPlace},
      {"one pixel too narrow", size, {0, 0, 827, 768}, {40, 60, 745, 560}, {105, 290}},
      {"scale 2 on 1024x768", size, {0, 0, 512, 384}, {0, 0, 745, 560}, {0, 230}},
      {"main window on a second screen",
       size,
       {1024, 0, 800, 600},
       {1050, 20, 745, 560},
       {1115, 250}},
      {"screen below a panel", size, {0, 300, 800, 500}, {0, 0, 745, 560}, {65, 300}},
  };
  for (const PlaceCase& c : cases)
    EXPECT_EQ(StatusWindowPlace(kOwnPlace, c.size, c.screen, c.main_window), c.place) << c.what;
}

// The real windows on the test's screen, whatever its size and scale.
class StatusWindowTest : public GuiFixture {};

TEST_F(StatusWindowTest, TheStatusWindowShowsWhollyOnTheScreen) {
  Start();
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  TStatusForm& status = *windows->StatusForm;
  status.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));
  const QRect screen = Main().screen()->availableGeometry();
  const QRect shown = status.frameGeometry();
  EXPECT_TRUE(screen.contains(shown))
      << "screen " << Text(screen) << ", status window " << Text(shown);
  if (screen.contains(QRect(kOwnPlace, shown.size())))
    EXPECT_EQ(shown.topLeft(), kOwnPlace);
  else
    EXPECT_EQ(shown.topLeft(),
              StatusWindowPlace(kOwnPlace, shown.size(), screen, Main().frameGeometry()));
}

}  // namespace
