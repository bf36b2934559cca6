#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <ostream>
#include <vector>

#include "core/user_interface.h"

// Records every call of the core to the user, answers questions and dialogs from scripts.
class FakeUi : public UserInterface {
 public:
  struct Message {
    enum Kind { Error, Information, Question } kind;
    QString text;
    QString detail = QString();
    bool operator==(const Message&) const = default;
    // For test failures: the kind and the text.
    friend void PrintTo(const Message& message, std::ostream* out) {
      static const char* const kKinds[] = {"Error", "Information", "Question"};
      *out << kKinds[message.kind] << ": " << message.text.toStdString();
    }
  };

  void ShowErrorBox(const QString& text, const QString& detail) override;
  void ShowInformation(const QString& text) override;
  void ShowCompletion(const QString& text, const QString& backup_file) override;
  void SetStatusReading(bool reading) override { reading_changes.push_back(reading); }
  bool AskOkCancel(const QString& text) override;
  bool AskYesNo(const QString& text) override;
  SaveChangesAnswer AskSaveChanges(const QString& text) override;
  ChangedFileAnswer AskReplaceChangedFile(const QString& text) override;
  QString AskOpenSetupFile() override;
  QString AskSaveSetupFile() override;
  QString AskOpenReaderBackup(const QString& folder) override;
  void Beep() override { ++beeps; }
  void SetStatusVisible(bool visible) override;
  void SetProgressMaximum(int maximum) override { progress_maximum = maximum; }
  void SetProgressPosition(int position) override;
  void ProcessPendingEvents() override;

  QStringList Texts() const;

  std::vector<Message> messages;
  std::deque<bool> answers;         // for AskOkCancel; false (Cancel) when empty
  std::deque<bool> yes_no_answers;  // for AskYesNo; false (No) when empty
  // For AskSaveChanges; Cancel when empty.
  std::deque<SaveChangesAnswer> save_changes_answers;
  // For AskReplaceChangedFile; Cancel when empty.
  std::deque<ChangedFileAnswer> changed_file_answers;
  std::deque<QString> open_names;     // for AskOpenSetupFile; empty (cancel) when none left
  std::deque<QString> save_names;     // for AskSaveSetupFile
  std::deque<QString> backup_names;   // for AskOpenReaderBackup
  QStringList backup_folders;         // the folder each AskOpenReaderBackup started from
  QStringList completion_backups;     // the backup file each ShowCompletion named
  std::vector<bool> reading_changes;  // every SetStatusReading call, in order
  int beeps = 0;
  bool status_visible = false;
  std::vector<bool> status_changes;  // every SetStatusVisible call, in order
  int progress_maximum = 0;
  int progress_position = 0;
  std::vector<int> progress_positions;
  int pending_event_calls = 0;
  // Runs inside a message box (the user is looking at it while events go on).
  std::function<void(const Message&)> on_message;
  // Runs each time pending events are processed.
  std::function<void()> on_process_events;
  // Also process the real Qt events (for tests with real timers or windows).
  bool process_qt_events = false;
};
