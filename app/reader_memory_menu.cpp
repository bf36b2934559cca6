/*
 * Builds the File menu's items for the reader's memory and slots them in as one block above Exit,
 * returning the actions to the caller.
 */
#include "app/reader_memory_menu.h"

#include <QCoreApplication>
#include <QMenu>

namespace {

// The separator right above `item`, or the item itself when none stands there.
QAction* SeparatorAbove(const QMenu& menu, QAction& item) {
  const QList<QAction*> items = menu.actions();
  const qsizetype index = items.indexOf(&item);
  // Below 1 covers an item that comes first, with nothing above it, and one not found in the menu.
  if (index < 1 || !items[index - 1]->isSeparator()) return &item;
  return items[index - 1];
}

QAction* NewItem(QMenu& menu, const char* name, const char* text) {
  // The menu is the parent, so it destroys the item.
  auto* item = new QAction(QCoreApplication::translate("ReaderMemoryMenu", text), &menu);
  item->setObjectName(QLatin1String(name));
  return item;
}

}  // namespace

ReaderMemoryMenu AddReaderMemoryMenu(QMenu& file_menu, QAction& exit_item) {
  const ReaderMemoryMenu items{
      NewItem(file_menu, "ReadFromReader1",
              QT_TRANSLATE_NOOP("ReaderMemoryMenu", "Rea&d from Reader")),
      NewItem(file_menu, "CompareWithReader1",
              QT_TRANSLATE_NOOP("ReaderMemoryMenu", "&Compare with Reader")),
      NewItem(file_menu, "RestoreReader1",
              QT_TRANSLATE_NOOP("ReaderMemoryMenu", "Res&tore Reader…")),
      NewItem(file_menu, "KeepPreviousSetup1",
              QT_TRANSLATE_NOOP("ReaderMemoryMenu",
                                "&Keep each reader's previous setup before programming")),
  };
  items.KeepPreviousSetup1->setCheckable(true);
  QAction* before = SeparatorAbove(file_menu, exit_item);
  // Both insertions go before the same action, so the items land after the new separator: Save,
  // separator, Exit becomes Save, separator, the four items, separator, Exit.
  file_menu.insertSeparator(before);
  file_menu.insertActions(before, {items.ReadFromReader1, items.CompareWithReader1,
                                   items.RestoreReader1, items.KeepPreviousSetup1});
  return items;
}
