#include "app/sequence_editing.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/radio_group.h"
#include "keyboard/keyboard_capture.h"
#include "keys/sequence_edits.h"
#include "testkeys/tstkeys.h"
#include "ui_settings.h"

namespace {

// Sets a Track 2 sequence through the label's own type, which may announce the change. The label
// grows with its text, and its scroll box shows the end, where keys are added.
template <typename Label>
void SetSequenceText(Label* label, QScrollArea* box, const QString& text) {
  label->setText(text);
  box->widget()->adjustSize();
  box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
}

}  // namespace

SequenceEditing::SequenceEditing(Ui::TfrmSettings& controls, RadioGroup& key_source)
    : ui_(&controls), key_source_(key_source) {
  Ui::TfrmSettings& c = controls;
  connect(c.btnDelete, &QPushButton::clicked, this, [this] { RemoveLastKey(); });
  connect(c.btnAddKey, &QPushButton::clicked, this, [this] { AddListKey(); });
}

void SequenceEditing::StartKeyboardCapture() {
  ResetKeyboardHookState();
  KeyboardHook().installed =
      InstallKeyboardHook([this](const QString& text) { AppendKeyText(text); });
}

void SequenceEditing::StopKeyboardCapture() {
  if (KeyboardHook().installed) KeyboardHook().installed = !RemoveKeyboardHook();
}

void SequenceEditing::AppendKeyText(const QString& text) {
  if (text.isEmpty()) return;
  if (test_keys_ != nullptr && test_keys_->isVisible()) {
    // The memo shows each card swipe on its own line, whichever road a key takes.
    test_keys_->AppendToMemo(text == QStringLiteral("<Enter>") ? QStringLiteral("<Enter>\n")
                                                               : text);
    return;
  }
  if (ui_->rbTr2Preamble->isChecked())
    SetSequenceText(ui_->lblTrack2Preamble, ui_->ScrollBox1, ui_->lblTrack2Preamble->text() + text);
  if (ui_->rbTr2Postamble->isChecked())
    SetSequenceText(ui_->lblTrack2Postamble, ui_->ScrollBox2,
                    ui_->lblTrack2Postamble->text() + text);
}

void SequenceEditing::RemoveLastKey() {
  if (ui_->rbTr2Preamble->isChecked())
    SetSequenceText(ui_->lblTrack2Preamble, ui_->ScrollBox1,
                    DeleteLastKey(ui_->lblTrack2Preamble->text()));
  else if (ui_->rbTr2Postamble->isChecked())
    SetSequenceText(ui_->lblTrack2Postamble, ui_->ScrollBox2,
                    DeleteLastKey(ui_->lblTrack2Postamble->text()));
}

void SequenceEditing::AddListKey() {
  const QListWidgetItem* item = ui_->ListBoxKeys->currentItem();
  if (item == nullptr) return;
  const QString text = AddedKeyText(key_source_.ItemIndex(), item->text());
  if (text.isEmpty()) return;
  AppendKeyText(text);
  key_source_.SetItemIndex(kKeySourceNone);
}
