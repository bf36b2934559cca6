#include "app/recent_files_menu.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

#include "app/main_window.h"
#include "core/message_text.h"
#include "core/user_interface.h"
#include "ui_settings.h"

RecentFilesMenu::RecentFilesMenu(TfrmSettings& window, UserInterface& user)
    : QObject(&window), window_(window), user_(user) {
  QMenu* const file_menu = window.Controls().File1;
  menu_ = new QMenu(tr("Recent &Files"), file_menu);
  menu_->setObjectName(QStringLiteral("RecentFiles1"));
  // Right after Open, ahead of the separator above Save.
  const QList<QAction*> actions = file_menu->actions();
  const qsizetype open_at = actions.indexOf(window.Controls().Open1);
  QAction* const before = open_at + 1 < actions.size() ? actions.at(open_at + 1) : nullptr;
  file_menu->insertMenu(before, menu_);
  // Read each time it opens: another window of the program may have changed the list.
  connect(menu_, &QMenu::aboutToShow, this, &RecentFilesMenu::Rebuild);
  connect(&window, &TfrmSettings::SetupFileChosen, this, &RecentFilesMenu::Remember);
  // Filled once the window is up: the preferences read is no part of the first paint.
  QTimer::singleShot(0, this, &RecentFilesMenu::Rebuild);
}

void RecentFilesMenu::Rebuild() {
  // Deleted later: the list changes while the chosen entry's signal is still being delivered.
  for (QAction* const action : menu_->actions()) {
    menu_->removeAction(action);
    action->deleteLater();
  }
  const QStringList files = files_.Files();
  if (files.isEmpty()) {
    menu_->addAction(tr("No recent files"))->setEnabled(false);
    return;
  }
  int number = 0;
  for (const QString& path : files) {
    ++number;
    QString shown = QDir::toNativeSeparators(path);
    shown.replace(u'&', QStringLiteral("&&"));
    QAction* const action =
        menu_->addAction(QStringLiteral("&%1 %2").arg(number).arg(IsolatedText(shown)));
    connect(action, &QAction::triggered, this, [this, path] { Open(path); });
  }
}

void RecentFilesMenu::Open(const QString& path) {
  if (window_.OpenDocument(path) || QFileInfo::exists(path)) return;
  Report(files_.Remove(path));
  Rebuild();
}

void RecentFilesMenu::Remember(const QString& path) {
  Report(files_.Add(path));
  Rebuild();
}

void RecentFilesMenu::Report(const QString& problem) {
  if (!problem.isEmpty()) user_.ShowError(problem);
}
