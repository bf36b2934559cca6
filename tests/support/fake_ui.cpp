/*
 * Plays the user for the core: what is shown or asked goes into records, and replies come from
 * queues that the test fills beforehand. Messages and questions share one list, so their order
 * relative to each other is kept. A question is recorded first, then on_message runs, and the
 * reply is taken last, so the hook can still queue the answer to the question it is looking at.
 */
#include "tests/support/fake_ui.h"

#include <QCoreApplication>

namespace {

// A used-up queue gives the fallback on each call: with {true} queued and false as fallback, the
// replies are true, false, false.
template <typename T>
T PopFront(std::deque<T>& queue, T fallback) {
  if (queue.empty()) return fallback;
  T value = queue.front();
  queue.pop_front();
  return value;
}

}  // namespace

void FakeUi::ShowErrorBox(const QString& text, const QString& detail) {
  messages.push_back({Message::Error, text, detail});
  if (on_message) on_message(messages.back());
}

void FakeUi::ShowInformation(const QString& text) {
  messages.push_back({Message::Information, text});
  if (on_message) on_message(messages.back());
}

void FakeUi::ShowCompletion(const QString& text, const QString& backup_file) {
  // Recorded before ShowInformation, so that on_message already finds the backup file here.
  completion_backups << backup_file;
  ShowInformation(text);
}

bool FakeUi::AskOkCancel(const QString& text) {
  messages.push_back({Message::Question, text});
  if (on_message) on_message(messages.back());
  return PopFront(answers, false);
}

bool FakeUi::AskYesNo(const QString& text) {
  messages.push_back({Message::Question, text});
  if (on_message) on_message(messages.back());
  return PopFront(yes_no_answers, false);
}

UserInterface::ChangedFileAnswer FakeUi::AskReplaceChangedFile(const QString& text) {
  messages.push_back({Message::Question, text});
  if (on_message) on_message(messages.back());
  return PopFront(changed_file_answers, ChangedFileAnswer::Cancel);
}

UserInterface::SaveChangesAnswer FakeUi::AskSaveChanges(const QString& text) {
  messages.push_back({Message::Question, text});
  if (on_message) on_message(messages.back());
  return PopFront(save_changes_answers, SaveChangesAnswer::Cancel);
}

QString FakeUi::AskOpenSetupFile() { return PopFront(open_names, QString()); }

QString FakeUi::AskSaveSetupFile() { return PopFront(save_names, QString()); }

QString FakeUi::AskOpenReaderBackup(const QString& folder) {
  backup_folders << folder;
  return PopFront(backup_names, QString());
}

void FakeUi::SetStatusVisible(bool visible) {
  status_visible = visible;
  status_changes.push_back(visible);
}

void FakeUi::SetProgressPosition(int position) {
  progress_position = position;
  progress_positions.push_back(position);
}

void FakeUi::ProcessPendingEvents() {
  // Counted before the hook runs, so the hook can act on the n-th call. Qt's own events come last,
  // after whatever the hook changed.
  ++pending_event_calls;
  if (on_process_events) on_process_events();
  if (process_qt_events) QCoreApplication::processEvents();
}

QStringList FakeUi::Texts() const {
  QStringList texts;
  for (const Message& message : messages) texts << message.text;
  return texts;
}
