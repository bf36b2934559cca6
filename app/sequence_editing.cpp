/*
 * Sends typed keys, keys picked from the list and deletions to whichever Track 2 label is checked.
 * A key event first meets RouteOf, which decides whether it is recorded. The text of a recorded
 * key then arrives at AppendKeyText, where the list's keys come in too. Both share
 * held_modifiers_: appending counts the modifiers, and routing takes them back out when they turn
 * out to belong to a chord that leaves the area.
 */
#include "app/sequence_editing.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/radio_group.h"
#include "app/recording_area.h"
#include "keyboard/sequence_label.h"
#include "keys/sequence_edits.h"
#include "testkeys/tstkeys.h"
#include "ui_settings.h"

namespace {

// The label grows with its text, and its scroll box shows the end, where keys are added.
void SetSequenceText(SequenceLabel* label, QScrollArea* box, const QString& text) {
  // The order matters: the scroll bar's maximum follows from the size of the box's widget, so the
  // widget is resized to the new text before the maximum is read.
  label->SetSequence(text);
  box->widget()->adjustSize();
  box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
}

}  // namespace

SequenceEditing::SequenceEditing(QWidget& window, Ui::TfrmSettings& controls,
                                 RadioGroup& key_source)
    : ui_(&controls), key_source_(key_source) {
  Ui::TfrmSettings& c = controls;
  connect(c.btnDelete, &QPushButton::clicked, this, [this] { RemoveLastKey(); });
  connect(c.btnAddKey, &QPushButton::clicked, this, [this] { AddListKey(); });
  // Entering a sequence's box chooses that sequence, as a click on its radio button does.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The check keeps a button that is already chosen from being clicked again each time the focus
    // returns to its box.
    if (now == ui_->ScrollBox1 && !ui_->rbTr2Preamble->isChecked()) ui_->rbTr2Preamble->click();
    if (now == ui_->ScrollBox2 && !ui_->rbTr2Postamble->isChecked()) ui_->rbTr2Postamble->click();
  });
  recording_area_ = std::make_unique<RecordingArea>(
      window, QList<QWidget*>{c.rbTr2Preamble, c.ScrollBox1, c.rbTr2Postamble, c.ScrollBox2},
      *c.TouchKeyboard1);
  // Made after the recording area, and destroyed before it because it is declared last: its
  // callbacks use recording_area_, which must exist as long as they can be called.
  capture_ = std::make_unique<KeyboardCapture>(
      [this](QWindow& target, const QKeyEvent& event) { return RouteOf(target, event); },
      [this](const QString& text) { AppendKeyText(text); });
}

// Defaulted here and not in the header, where RecordingArea is only declared: unique_ptr needs the
// complete type to delete it.
SequenceEditing::~SequenceEditing() = default;

void SequenceEditing::SetTestKeys(TformTestKeys* test_keys) {
  test_keys_ = test_keys;
  if (test_keys_ != nullptr) test_keys_->TakeKeysFromCapture();
}

KeyRoute SequenceEditing::RouteOf(QWindow& window, const QKeyEvent& event) {
  // The key test window shows every key typed into it, and still handles them as specified.
  if (test_keys_ != nullptr && test_keys_->isVisible() && &window == test_keys_->windowHandle())
    return KeyRoute::kRecordAndHandOn;
  // Asked before the event is routed, since routing a leave chord moves the focus out of the area
  // and HasFocus would then answer no.
  const bool chord = event.type() == QEvent::KeyPress && recording_area_->HasFocus() &&
                     RecordingArea::IsLeaveChord(event);
  const KeyRoute route = recording_area_->RouteOf(window, event);
  if (chord && route == KeyRoute::kStop) {
    // The modifiers of a chord arrive before its Tab and are recorded by then. Ctrl+Shift+Tab has
    // appended "<Ctrl>" and "<Shift>", so the count is 2 and two keys come off the end.
    for (; held_modifiers_ > 0; --held_modifiers_) DeleteLastKeyOfChecked();
  } else if (event.type() == QEvent::KeyRelease) {
    // After a release the modifiers recorded so far stay in the sequence: Ctrl pressed and let go
    // by itself is a key of its own.
    held_modifiers_ = 0;
  }
  return route;
}

void SequenceEditing::AppendKeyText(const QString& text) {
  if (text.isEmpty()) return;
  if (test_keys_ != nullptr && test_keys_->isVisible()) {
    // The memo shows each card swipe on its own line, whichever road a key takes.
    test_keys_->AppendToMemo(text == QStringLiteral("<Enter>") ? QStringLiteral("<Enter>\n")
                                                               : text);
    return;
  }
  const bool modifier = text == QStringLiteral("<Ctrl>") || text == QStringLiteral("<Shift>");
  // Another key ends the run: after "<Ctrl>" and then a letter the count is 0, so a later chord
  // cannot delete that "<Ctrl>".
  held_modifiers_ = modifier ? held_modifiers_ + 1 : 0;
  if (ui_->rbTr2Preamble->isChecked())
    SetSequenceText(ui_->lblTrack2Preamble, ui_->ScrollBox1, ui_->lblTrack2Preamble->text() + text);
  if (ui_->rbTr2Postamble->isChecked())
    SetSequenceText(ui_->lblTrack2Postamble, ui_->ScrollBox2,
                    ui_->lblTrack2Postamble->text() + text);
}

void SequenceEditing::RemoveLastKey() {
  // The focus goes back to the area, so that keys typed after the button is used are recorded
  // again.
  recording_area_->Enter();
  DeleteLastKeyOfChecked();
}

void SequenceEditing::DeleteLastKeyOfChecked() {
  if (ui_->rbTr2Preamble->isChecked())
    SetSequenceText(ui_->lblTrack2Preamble, ui_->ScrollBox1,
                    DeleteLastKey(ui_->lblTrack2Preamble->text()));
  else if (ui_->rbTr2Postamble->isChecked())
    SetSequenceText(ui_->lblTrack2Postamble, ui_->ScrollBox2,
                    DeleteLastKey(ui_->lblTrack2Postamble->text()));
}

void SequenceEditing::AddListKey() {
  recording_area_->Enter();
  const QListWidgetItem* item = ui_->ListBoxKeys->currentItem();
  if (item == nullptr) return;
  const QString text = AddedKeyText(key_source_.ItemIndex(), item->text());
  // Leaves before the modifier choice is reset, so it still stands when nothing was added.
  if (text.isEmpty()) return;
  AppendKeyText(text);
  key_source_.SetItemIndex(kKeySourceNone);
}
