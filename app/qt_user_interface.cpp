/*
 * Shows the program's notices and questions as modal Qt boxes and dialogs and passes progress on
 * to a status window. Box texts go through DisplayText, and FitToTitleAndWindow sets the width
 * before exec waits for the answer, a button that the asking methods turn into their own result. A
 * cancelled file dialog gives an empty string. The status calls do nothing until SetStatusForm has
 * supplied a getter, and the maximum is to be set before positions, which are capped at it.
 */
#include "app/qt_user_interface.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <initializer_list>
#include <utility>

#include "app/application_title.h"
#include "app/status.h"
#include "core/message_text.h"

namespace {

// Message texts use carriage returns as line breaks.
QString DisplayText(const QString& text) {
  QString shown = text;
  // Each return becomes one newline, so the "\r\r" in a message leaves a blank line.
  shown.replace(u'\r', u'\n');
  return shown;
}

// Room beside a title for the window manager's buttons, in heights of the title's font.
constexpr int kTitleBarButtonRoom = 6;

// A message box speaks in the font of the window it belongs to, and is made wide enough for its
// whole title: a short message would give a box whose title bar cuts the title short.
void FitToTitleAndWindow(QMessageBox& box, const QWidget* parent) {
  if (parent != nullptr) box.setFont(parent->font());
  QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  title_font.setBold(true);
  const QFontMetrics metrics(title_font);
  // A 200-pixel title in a font 20 pixels high asks for 200 + 6 * 20 = 320 pixels.
  const int width =
      metrics.horizontalAdvance(box.windowTitle()) + kTitleBarButtonRoom * metrics.height();
  // A spacer without height, in a new last row across all columns, holds the width: the message
  // box takes its size from its layout, so a plain resize would not last.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    const QString& detail = QString()) {
  QMessageBox box(icon, ApplicationTitle(), DisplayText(text), buttons, parent);
  // File names in the text may hold "<" or "&", which must not be read as markup.
  box.setTextFormat(Qt::PlainText);
  FitToTitleAndWindow(box, parent);
  if (!detail.isEmpty()) box.setDetailedText(detail);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

// A question about the user's files: its buttons carry the program's own words (the platform's
// might say "Close without Saving" for a New or an Open). Escape, and closing the box, give
// `safe_answer`: the one that changes nothing.
QMessageBox::StandardButton AskFileQuestion(
    QWidget* parent, const QString& text,
    const std::initializer_list<std::pair<QMessageBox::StandardButton, const char*>>& buttons,
    QMessageBox::StandardButton default_answer, QMessageBox::StandardButton safe_answer) {
  // Starts without buttons: each is added below under its standard identity and then relabelled,
  // so the answer stays the standard value whatever the label says.
  QMessageBox box(QMessageBox::Warning, ApplicationTitle(), DisplayText(text),
                  QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  FitToTitleAndWindow(box, parent);
  for (const auto& [button, label] : buttons)
    box.addButton(button)->setText(QCoreApplication::translate("QtUserInterface", label));
  // Both calls look the button up in the box, so they come after the buttons are added.
  box.setDefaultButton(default_answer);
  box.setEscapeButton(safe_answer);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

// A right-to-left line shows the pattern "(*.stp)" as "(stp.*)": the name shown carries the
// pattern isolated left to right, and the filter's own copy of it stays hidden (the dialog hides
// name filter details).
QString IsolatedNameFilter(const QString& description, const char* pattern) {
  // For "mcr config" and "*.stp" this gives the description, an isolated "(*.stp)" and a plain
  // "(*.stp)". The plain copy has to stand last: Qt takes the patterns from the brackets that end
  // the filter.
  const QString bracketed = QStringLiteral("(%1)").arg(QLatin1String(pattern));
  constexpr char16_t kLeftToRightIsolate = u'\u2066';
  constexpr char16_t kPopDirectionalIsolate = u'\u2069';
  return description + QStringLiteral(" ") + kLeftToRightIsolate + bracketed +
         kPopDirectionalIsolate + QStringLiteral(" ") + bracketed;
}

// `last_name` is both the name offered and, once a file is accepted, the place where it is kept
// for next time; a cancelled dialog leaves it alone and returns an empty string.
QString RunSetupFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, QString& last_name) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilter(
      IsolatedNameFilter(QCoreApplication::translate("QtUserInterface", "mcr config"), "*.stp"));
  // A typed "shop" comes back as "shop.stp".
  dialog.setDefaultSuffix(QStringLiteral("stp"));
  // The dialog returns an existing file's name without asking, so any question about overwriting
  // is left to the caller.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.selectFile(last_name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  last_name = dialog.selectedFiles().front();
  return last_name;
}

}  // namespace

QWidget* QtUserInterface::DialogParent() const {
  // Null when none of the program's windows is active. The status window is passed over because
  // SetStatusVisible can hide it, and a box should not belong to a window that comes and goes.
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && qobject_cast<TStatusForm*>(active) == nullptr) return active;
  return dialog_parent_;
}

void QtUserInterface::ShowErrorBox(const QString& text, const QString& detail) {
  ShowBox(DialogParent(), QMessageBox::Critical, text, QMessageBox::Ok, detail);
}

void QtUserInterface::ShowInformation(const QString& text) {
  ShowBox(DialogParent(), QMessageBox::Information, text, QMessageBox::Ok);
}

void QtUserInterface::ShowCompletion(const QString& text, const QString& backup_file) {
  QWidget* parent = DialogParent();
  const QString kept =
      QCoreApplication::translate("QtUserInterface", "The reader's previous setup is kept in %1.")
          .arg(IsolatedText(QDir::toNativeSeparators(backup_file)));
  QMessageBox box(QMessageBox::Information, ApplicationTitle(),
                  DisplayText(text + QStringLiteral("\r\r") + kept), QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  FitToTitleAndWindow(box, parent);
  QPushButton* open = box.addButton(QCoreApplication::translate("QtUserInterface", "Open Folder"),
                                    QMessageBox::ActionRole);
  open->setObjectName(QStringLiteral("OpenFolder"));
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
  // Open Folder is no standard button, so the click is recognised by its pointer and not by exec's
  // result.
  if (box.clickedButton() != open) return;
  const QString folder = QFileInfo(backup_file).absolutePath();
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
    ShowError(QCoreApplication::translate("QtUserInterface", "The folder %1 cannot be opened.")
                  .arg(IsolatedText(QDir::toNativeSeparators(folder))));
}

bool QtUserInterface::AskOkCancel(const QString& text) {
  return ShowBox(DialogParent(), QMessageBox::Critical, text,
                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// No is both the default and the escape answer: Enter pressed in haste changes nothing.
bool QtUserInterface::AskYesNo(const QString& text) {
  return AskFileQuestion(DialogParent(), text,
                         {{QMessageBox::Yes, QT_TRANSLATE_NOOP("QtUserInterface", "&Yes")},
                          {QMessageBox::No, QT_TRANSLATE_NOOP("QtUserInterface", "&No")}},
                         QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

UserInterface::SaveChangesAnswer QtUserInterface::AskSaveChanges(const QString& text) {
  switch (AskFileQuestion(DialogParent(), text,
                          {{QMessageBox::Save, QT_TRANSLATE_NOOP("QtUserInterface", "&Save")},
                           {QMessageBox::Discard, QT_TRANSLATE_NOOP("QtUserInterface", "&Discard")},
                           {QMessageBox::Cancel, QT_TRANSLATE_NOOP("QtUserInterface", "Cancel")}},
                          QMessageBox::Save, QMessageBox::Cancel)) {
    case QMessageBox::Save:
      return SaveChangesAnswer::Save;
    case QMessageBox::Discard:
      return SaveChangesAnswer::Discard;
    default:
      return SaveChangesAnswer::Cancel;
  }
}

// Yes and Save only lend their identities here: Yes carries the Replace label and Save carries
// Save As, and the switch maps them back. Enter and Escape both cancel at first, so replacing
// takes a deliberate choice.
UserInterface::ChangedFileAnswer QtUserInterface::AskReplaceChangedFile(const QString& text) {
  switch (AskFileQuestion(dialog_parent_, text,
                          {{QMessageBox::Yes, QT_TRANSLATE_NOOP("QtUserInterface", "&Replace")},
                           {QMessageBox::Save, QT_TRANSLATE_NOOP("QtUserInterface", "Save &As...")},
                           {QMessageBox::Cancel, QT_TRANSLATE_NOOP("QtUserInterface", "Cancel")}},
                          QMessageBox::Cancel, QMessageBox::Cancel)) {
    case QMessageBox::Yes:
      return ChangedFileAnswer::Replace;
    case QMessageBox::Save:
      return ChangedFileAnswer::SaveAs;
    default:
      return ChangedFileAnswer::Cancel;
  }
}

QString QtUserInterface::AskOpenSetupFile() {
  return RunSetupFileDialog(DialogParent(), QFileDialog::AcceptOpen, last_open_name_);
}

QString QtUserInterface::AskSaveSetupFile() {
  return RunSetupFileDialog(DialogParent(), QFileDialog::AcceptSave, last_save_name_);
}

// Starts in `folder` each time and remembers no name; the second filter lets a copy saved under
// another ending be picked.
QString QtUserInterface::AskOpenReaderBackup(const QString& folder) {
  QFileDialog dialog(DialogParent(),
                     QCoreApplication::translate("QtUserInterface", "Restore Reader"), folder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(
      {IsolatedNameFilter(QCoreApplication::translate("QtUserInterface", "Saved reader memory"),
                          "*.bin"),
       IsolatedNameFilter(QCoreApplication::translate("QtUserInterface", "All files"), "*")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void QtUserInterface::Beep() { QApplication::beep(); }

void QtUserInterface::SetStatusVisible(bool visible) {
  // The first use asks whether a getter is set, the second calls it, which may build the window.
  // The getter must give a window, not null.
  if (status_form_) status_form_()->setVisible(visible);
}

void QtUserInterface::SetStatusReading(bool reading) {
  if (status_form_) status_form_()->ShowReading(reading);
}

void QtUserInterface::SetProgressMaximum(int maximum) {
  if (status_form_) status_form_()->ProgressBar1()->setMaximum(maximum);
}

void QtUserInterface::SetProgressPosition(int position) {
  if (!status_form_) return;
  // QProgressBar ignores a value outside its range, so an uncapped 255 on a bar of 200 would leave
  // it where it stood; capped, it shows 200.
  QProgressBar* bar = status_form_()->ProgressBar1();
  // A position past the maximum (the closing command's 255) shows as full.
  bar->setValue(std::min(position, bar->maximum()));
}

// Handlers run inside this call, so a click can change the program's state before it returns;
// callers must allow for that.
void QtUserInterface::ProcessPendingEvents() { QCoreApplication::processEvents(); }
