/*
 * Carries out New, Open, Save and Save As, and guards the files and edits they could overwrite. A
 * command that drops the window's setup first compares what a save would write with the current
 * file, and goes on only after Discard or a save that worked. Save passes two further questions,
 * one for a file that start-up could not load and one for a file changed since the window last
 * loaded or saved it. Both rest on remembered absolute paths, so each successful load or save has
 * to refresh them after the records name the new file.
 */
#include <QFileInfo>
#include <memory>

#include "app/file_questions.h"
#include "app/form_transfer.h"
#include "app/main_window.h"
#include "core/user_interface.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"

namespace {

// Remembered paths are compared as plain strings, so each one is made absolute here in the same
// way.
QString AbsoluteCurrentSetupFilePath(const SetupRecords& records) {
  return QFileInfo(CurrentSetupFilePath(records)).absoluteFilePath();
}

}  // namespace

void TfrmSettings::New1Click() {
  if (!AskAboutUnsavedChanges()) return;
  StringToShortStr(kDefaultSetupFileName, records_->general_settings.setup_file_name);
  SetDefaultSetup(records_->setup_data);
  // Runs after the name is reset, so that the path and identity noted belong to the default file
  // and not to the one just left.
  RememberSetupFile();
  SetupToForm();
}

void TfrmSettings::Open1Click() {
  if (!AskAboutUnsavedChanges()) return;
  const QString name = user_.AskOpenSetupFile();
  if (name.isEmpty()) return;
  OpenSetupFileNamed(name);
}

bool TfrmSettings::OpenSetupFileNamed(const QString& name) {
  // A refused or rejected file changes nothing: window, record and name stay as they were.
  if (!Report(OpenSetupFile(*records_, name))) return false;
  rejected_setup_file_.clear();
  RememberSetupFile();
  SetupToForm();
  Q_EMIT SetupFileChosen(AbsoluteCurrentSetupFilePath(*records_));
  return true;
}

bool TfrmSettings::OpenDocument(const QString& name) {
  // The && keeps the file unopened when the user cancels or the save they asked for fails.
  return AskAboutUnsavedChanges() && OpenSetupFileNamed(name);
}

bool TfrmSettings::Save1Click() {
  // A setup read from the reader belongs to no file yet.
  if (setup_from_reader_) return SaveAs1Click();
  FormToSetup();
  if (!rejected_setup_file_.isEmpty() &&
      rejected_setup_file_ == AbsoluteCurrentSetupFilePath(*records_)) {
    if (!user_.AskYesNo(ReplaceRejectedFileQuestion(CurrentSetupFileName(*records_))))
      return SaveAs1Click();
    rejected_setup_file_.clear();
  }
  bool save_as = false;
  // On Cancel save_as stays false, so nothing is written and the result is false; on Save As the
  // result is that of SaveAs1Click.
  if (!MayReplaceChangedFile(&save_as)) return save_as && SaveAs1Click();
  if (!Report(SaveSetupFile(*records_))) return false;
  // Without this the window's own write would look like another program's change at the next Save.
  RememberSetupFile();
  return true;
}

bool TfrmSettings::SaveAs1Click() {
  FormToSetup();
  const QString name = user_.AskSaveSetupFile();
  if (name.isEmpty()) return false;
  if (!Report(SaveSetupFileAs(*records_, name))) return false;
  rejected_setup_file_.clear();
  RememberSetupFile();
  setup_from_reader_ = false;
  form_transfer_->ShowSetupCaption();
  Q_EMIT SetupFileChosen(AbsoluteCurrentSetupFilePath(*records_));
  return true;
}

void TfrmSettings::ReportSetupFileLoad(const FileOutcome& loaded) {
  Report(loaded);
  // A file that is there but was not loaded holds something other than the window's setup.
  const bool file_not_loaded =
      loaded.status == FileStatus::Rejected ||
      (loaded.status == FileStatus::Refused && QFileInfo::exists(CurrentSetupFilePath(*records_)));
  // A refused file that does not exist is not noted: there is nothing on disk for Save to destroy.
  if (file_not_loaded) rejected_setup_file_ = AbsoluteCurrentSetupFilePath(*records_);
}

void TfrmSettings::RememberSetupFile() {
  known_setup_path_ = AbsoluteCurrentSetupFilePath(*records_);
  known_setup_file_ = IdentityOf(known_setup_path_);
}

bool TfrmSettings::MayReplaceChangedFile(bool* save_as) {
  const QString path = AbsoluteCurrentSetupFilePath(*records_);
  // The noted identity says nothing about a different path, so the question is asked only when the
  // current path is the one noted.
  if (path != known_setup_path_ || !ChangedSince(known_setup_file_, path)) return true;
  switch (
      user_.AskReplaceChangedFile(ReplaceChangedFileQuestion(CurrentSetupFileName(*records_)))) {
    case UserInterface::ChangedFileAnswer::Replace:
      return true;
    case UserInterface::ChangedFileAnswer::SaveAs:
      *save_as = true;
      break;
    case UserInterface::ChangedFileAnswer::Cancel:
      break;
  }
  return false;
}

bool TfrmSettings::HasUnsavedChanges() {
  if (setup_from_reader_) return true;
  auto would_save = std::make_unique<T_setup_data>(records_->setup_data);
  // The form goes into a copy, so asking about changes leaves the record itself untouched even if
  // the user then cancels.
  form_transfer_->FormToSetup(*would_save);
  return !CurrentSetupFileHolds(*records_, *would_save);
}

bool TfrmSettings::AskAboutUnsavedChanges() {
  if (!HasUnsavedChanges()) return true;
  const QString question = setup_from_reader_
                               ? SaveSetupFromReaderQuestion()
                               : SaveChangesQuestion(CurrentSetupFileName(*records_));
  switch (user_.AskSaveChanges(question)) {
    case UserInterface::SaveChangesAnswer::Save:
      // A failed or cancelled save returns false, which stops the calling command before it drops
      // the setup.
      return Save1Click();
    case UserInterface::SaveChangesAnswer::Discard:
      return true;
    case UserInterface::SaveChangesAnswer::Cancel:
      break;
  }
  return false;
}
