#pragma once

class QAction;
class QMenu;

// The File menu's items for the reader's own memory: read it into the window, compare it with the
// window's setup, write a saved one back, and whether programming saves it first.
struct ReaderMemoryMenu {
  QAction* ReadFromReader1;
  QAction* CompareWithReader1;
  QAction* RestoreReader1;
  QAction* KeepPreviousSetup1;  // checkable
};

// Adds the items to `file_menu` after a separator of their own, before the separator above
// `exit_item`.
ReaderMemoryMenu AddReaderMemoryMenu(QMenu& file_menu, QAction& exit_item);
