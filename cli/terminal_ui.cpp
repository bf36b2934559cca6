#include "cli/terminal_ui.h"

#include <QCoreApplication>

#include "cli/cli_support.h"

void TerminalUi::ShowError(const QString& text) { PrintError(text); }

void TerminalUi::ShowInformation(const QString& text) { PrintOut(text.trimmed()); }

bool TerminalUi::AskOkCancel(const QString&) { return false; }

void TerminalUi::SetStatusVisible(bool visible) { status_visible_ = visible; }

void TerminalUi::SetProgressMaximum(int maximum) { maximum_ = maximum; }

void TerminalUi::SetProgressPosition(int position) { position_ = position; }

void TerminalUi::ProcessPendingEvents() { QCoreApplication::processEvents(); }
