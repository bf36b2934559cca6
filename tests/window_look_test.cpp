// How the main window reads to a user who cannot rely on its default look: a dark palette, a
// screen reader.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include "app/about_window.h"
#include "keyboard/touch_keyboard.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/rendered_text.h"

namespace {

// The least contrast ratio that the WCAG level AA asks for text of normal size.
constexpr double kLeastTextContrast = 4.5;

// Builds on the default palette, so roles not listed keep their usual colours. Each colour is set
// for active, inactive and disabled widgets alike.
QPalette DarkPalette() {
  QPalette dark;
  const QColor window(0x35, 0x35, 0x35);
  const QColor base(0x2a, 0x2a, 0x2a);
  for (const auto& [role, colour] : {std::pair{QPalette::Window, window},
                                     {QPalette::WindowText, QColor(Qt::white)},
                                     {QPalette::Base, base},
                                     {QPalette::AlternateBase, window},
                                     {QPalette::Text, QColor(Qt::white)},
                                     {QPalette::Button, window},
                                     {QPalette::ButtonText, QColor(Qt::white)},
                                     {QPalette::Light, QColor(0x50, 0x50, 0x50)},
                                     {QPalette::Midlight, QColor(0x45, 0x45, 0x45)},
                                     {QPalette::Mid, QColor(0x25, 0x25, 0x25)},
                                     {QPalette::Dark, QColor(0x20, 0x20, 0x20)},
                                     {QPalette::Shadow, QColor(Qt::black)},
                                     {QPalette::Highlight, QColor(0x2a, 0x82, 0xda)},
                                     {QPalette::HighlightedText, QColor(Qt::black)},
                                     {QPalette::Link, QColor(0x6a, 0xb0, 0xff)}})
    dark.setColor(role, colour);
  return dark;
}

class WindowLookTest : public GuiFixture {
 protected:
  // The palette belongs to the whole application, so the default is put back for the tests that
  // follow.
  void TearDown() override {
    GuiFixture::TearDown();
    QApplication::setPalette(QPalette());
  }

  // Starts the windows with `palette` as the desktop's.
  void StartWith(const QPalette& palette) {
    // The palette is in place before the windows are built again, so they start with it as they
    // would on such a desktop and do not switch while open.
    QApplication::setPalette(palette);
    windows.reset();
    Start();
    Main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  }

  // Texts drawn with less contrast than they need, as "what: ratio".
  QStringList FaintTexts() {
    // Faint texts are collected rather than reported one by one, so that a single failure names
    // them all with their ratios.
    QStringList faint;
    // Cut from each side of a key so that its frame does not count as text: a key of 100 by 40 is
    // measured over 96 by 36.
    constexpr int kBorder = 2;
    const auto measure = [&](const QString& what, QWidget* control, const QRect& area) {
      // The whole control is drawn, but only the given area of it, in the control's own
      // coordinates, is measured.
      const double ratio = TextContrast(control->grab().toImage(), area);
      if (ratio < kLeastTextContrast) faint << QStringLiteral("%1: %2").arg(what).arg(ratio);
    };
    for (QPushButton* key : Controls().TouchKeyboard1->findChildren<QPushButton*>()) {
      measure(QStringLiteral("key ") + key->text(), key,
              key->rect().adjusted(kBorder, kBorder, -kBorder, -kBorder));
    }
    // A latched modifier shows down.
    QPushButton* shift = Controls().TouchKeyboard1->Button(QStringLiteral("Shift"));
    shift->click();
    measure(QStringLiteral("latched Shift"), shift,
            shift->rect().adjusted(kBorder, kBorder, -kBorder, -kBorder));
    // The second click releases the latch, so the keyboard is left as it was found.
    shift->click();
    // A sequence too long for the reader marks its size.
    Controls().lblTrack2Preamble->setText(QStringLiteral("<Enter>").repeated(40));
    QLabel* size = Controls().lblPreambleBytes;
    measure(QStringLiteral("size over the limit"), size, size->rect());
    windows->frmAbout->show();
    // The link is found by its object name, so renaming it in the About window would drop it from
    // this check without a failure.
    for (QWidget* link :
         windows->frmAbout->findChildren<QPushButton*>(QStringLiteral("LinkButton")))
      measure(QStringLiteral("web site link"), link, link->rect());
    return faint;
  }
};

TEST_F(WindowLookTest, TextsStandOutInALightAndADarkPalette) {
  for (const auto& [name, palette] :
       {std::pair{"default", QPalette()}, std::pair{"dark", DarkPalette()}}) {
    StartWith(palette);
    EXPECT_EQ(FaintTexts(), QStringList()) << name;
  }
}

// The objects a screen reader reaches from the main window, with the names it reads.
void CollectFocusable(QAccessibleInterface* object, QList<QAccessibleInterface*>& found) {
  // An object without an accessible interface, or a missing child, ends this branch.
  if (object == nullptr) return;
  // A hidden object is left out, but its children are still visited.
  if (object->state().focusable && !object->state().invisible) found << object;
  for (int i = 0; i < object->childCount(); ++i) CollectFocusable(object->child(i), found);
}

TEST_F(WindowLookTest, EveryFocusableControlHasAUniqueNameThatSaysWhatItIs) {
  Start();
  Main().show();
  // Controls of a window not yet shown count as invisible and would be left out of the list.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  QList<QAccessibleInterface*> focusable;
  CollectFocusable(QAccessible::queryAccessibleInterface(&Main()), focusable);
  // The checks below would pass on an empty list, so this makes sure that the walk really reached
  // the controls.
  ASSERT_GT(focusable.size(), 20);
  // Object names by accessible name. A name held by two controls has two entries, and the failure
  // message lists both.
  QMap<QString, QStringList> holders;
  for (QAccessibleInterface* object : focusable) {
    const QString name = object->text(QAccessible::Name);
    // An accessible object need not have a QObject behind it. It still adds an empty entry, so
    // that a shared name is counted.
    holders[name] << (object->object() != nullptr ? object->object()->objectName() : QString());
  }
  for (auto it = holders.cbegin(); it != holders.cend(); ++it) {
    EXPECT_FALSE(it.key().trimmed().isEmpty()) << it.value().join(u',').toStdString();
    EXPECT_EQ(it.value().size(), 1)
        << it.key().toStdString() << ": " << it.value().join(u',').toStdString();
  }

  const struct {
    QObject* control;
    QString name;
  } kNames[] = {
      {Controls().seMinChars, "Min Characters Allowed in Track 2"},
      {Controls().seMaxChars, "Max Characters Allowed in Track 2"},
      {Controls().seFromPos, "Send from position"},
      {Controls().seNumofCharsToSend, "Number of characters to send"},
      {Controls().ListBoxKeys, "Key to add"},
      {Controls().rgKeySource, "Modifier of the added key"},
      {Controls().ScrollBox1, "Track 2 preamble keys"},
      {Controls().ScrollBox2, "Track 2 postamble keys"},
      {Controls().TouchKeyboard1, "On-screen keyboard"},
      {Controls().TouchKeyboard1->Button(QStringLiteral("[")), "[ key"},
  };
  for (const auto& entry : kNames) {
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(entry.control);
    // Stops here because the next line reads through the pointer.
    ASSERT_NE(object, nullptr) << entry.name.toStdString();
    EXPECT_EQ(object->text(QAccessible::Name), entry.name);
  }
}

TEST_F(WindowLookTest, TheSetupMenusHaveMnemonicsAndShowTheSameWords) {
  Start();
  const struct {
    QAction* action;
    QKeySequence mnemonic;
    QString shown;
  } kMenus[] = {
      {Controls().Custom1, QKeySequence::mnemonic(Controls().Custom1->text()), "Custom Setup"},
      {Controls().PredefinedSetup1, QKeySequence::mnemonic(Controls().PredefinedSetup1->text()),
       "Fixed Setup"},
  };
  // The mnemonics of all entries in the menu bar, the two under test included. An entry that opens
  // a menu is read by the menu's title.
  QList<QKeySequence> taken;
  for (QAction* action : Controls().MainMenu1->actions())
    taken << QKeySequence::mnemonic(action->menu() != nullptr ? action->menu()->title()
                                                              : action->text());
  for (const auto& menu : kMenus) {
    EXPECT_FALSE(menu.mnemonic.isEmpty()) << menu.shown.toStdString();
    // One is the menu itself; a second would mean that two entries share a letter and Alt with it
    // no longer picks just one.
    EXPECT_EQ(taken.count(menu.mnemonic), 1) << menu.shown.toStdString();
    // The "&" marks the mnemonic and is not part of the words shown: "&Custom Setup" reads as
    // "Custom Setup".
    EXPECT_EQ(QString(menu.action->text()).remove(u'&'), menu.shown);
  }
}

}  // namespace
