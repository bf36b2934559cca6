/*
 * Loads the program's and Qt's translations, sets the matching layout direction, and mirrors
 * controls that no layout manages. The translators are function-local statics because an installed
 * one has to stay alive while Qt uses it. InstallLanguage runs before the windows take their
 * texts; MirrorPlacedControls needs a built window.
 */
#include "app/language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace {

QTranslator& ProgramTranslator() {
  static QTranslator translator;
  return translator;
}

// Qt's own texts (the buttons of message boxes and file dialogs), where the system has them.
QTranslator& QtTranslator() {
  static QTranslator translator;
  return translator;
}

}  // namespace

bool InstallLanguage(const QString& forced_language) {
  const QLocale locale = forced_language.isEmpty() ? QLocale::system() : QLocale(forced_language);
  QCoreApplication::removeTranslator(&ProgramTranslator());
  QCoreApplication::removeTranslator(&QtTranslator());
  // A locale such as he_IL can be served by kardivo-setup_he. On failure both translators stay
  // removed, and the direction is left-to-right even under a right-to-left locale, to suit the
  // English texts.
  if (!ProgramTranslator().load(locale, QStringLiteral("kardivo-setup"), QStringLiteral("_"),
                                QStringLiteral(":/i18n"))) {
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    return false;
  }
  QCoreApplication::installTranslator(&ProgramTranslator());
  if (QtTranslator().load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&QtTranslator());
  // The direction of the language found, which may be that of the messages locale only.
  QGuiApplication::setLayoutDirection(QLocale(ProgramTranslator().language()).textDirection());
  return true;
}

void MirrorPlacedControls(QWidget* window) {
  if (!window->isRightToLeft()) return;
  for (QWidget* child : window->findChildren<QWidget*>()) {
    QWidget* parent = child->parentWidget();
    if (child->isWindow() || !parent || parent->layout() || parent->isLeftToRight()) continue;
    const QRect place = child->geometry();
    // In a parent 400 wide, a control 100 wide at x 10 moves to 290; a second pass would move it
    // back.
    child->move(parent->width() - place.x() - place.width(), place.y());
  }
}
