#pragma once

#include <QString>
#include <functional>
#include <utility>

#include "core/user_interface.h"

class QWidget;
class TStatusForm;

// The desktop program's user: Qt message boxes, file dialogs and the status window.
class QtUserInterface : public UserInterface {
 public:
  // The status window, built by the getter when a run first needs it.
  void SetStatusForm(std::function<TStatusForm*()> status_form) {
    status_form_ = std::move(status_form);
  }
  // Message boxes and dialogs open over the window the user works in (the batch window, say),
  // this one when none of the program's windows but the status window is active.
  void SetDialogParent(QWidget* parent) { dialog_parent_ = parent; }
  QWidget* DialogParent() const;

  void ShowErrorBox(const QString& text, const QString& detail) override;
  void ShowInformation(const QString& text) override;
  void ShowCompletion(const QString& text, const QString& backup_file) override;
  bool AskOkCancel(const QString& text) override;
  bool AskYesNo(const QString& text) override;
  SaveChangesAnswer AskSaveChanges(const QString& text) override;
  QString AskOpenSetupFile() override;
  QString AskSaveSetupFile() override;
  ChangedFileAnswer AskReplaceChangedFile(const QString& text) override;
  QString AskOpenReaderBackup(const QString& folder) override;
  void Beep() override;
  void SetStatusVisible(bool visible) override;
  void SetStatusReading(bool reading) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  void ProcessPendingEvents() override;

 private:
  std::function<TStatusForm*()> status_form_;
  QWidget* dialog_parent_ = nullptr;
  // Each dialog starts from the name chosen in it last time.
  QString last_open_name_ = QStringLiteral("default");
  QString last_save_name_ = QStringLiteral("default");
};
