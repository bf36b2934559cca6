#include "app/sequence_editing.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/radio_group.h"
#include "app/recording_area.h"
#include "keyboard/key_preview.h"
#include "keyboard/sequence_label.h"
#include "keys/sequence_edits.h"
#include "setup/program_state.h"
#include "testkeys/tstkeys.h"
#include "ui_settings.h"

namespace {

constexpr uint8_t kTrack1PreambleSlot = 0;
constexpr uint8_t kTrack2PreambleSlot = 1;
constexpr uint8_t kTrack3PreambleSlot = 2;
constexpr uint8_t kTrack1PostambleSlot = 3;
constexpr uint8_t kTrack2PostambleSlot = 4;
constexpr uint8_t kTrack3PostambleSlot = 5;

void SelectForEditing(uint8_t slot) { State().global_vars.last_edit_selected = slot; }

// The label grows with its text, and its scroll box shows the end, where keys are added.
void SetSequenceText(SequenceLabel* label, QScrollArea* box, const QString& text) {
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
  connect(c.rbTr2Preamble, &QRadioButton::clicked, this, [this] { Track2PreambleClicked(); });
  connect(c.rbTr2Postamble, &QRadioButton::clicked, this, [this] { Track2PostambleClicked(); });
  // Compares pointers only: focus also moves while the window's controls are being destroyed.
  connect(qApp, &QApplication::focusChanged, this,
          [this, track1_preamble = c.edTrack1Preamble, track3_preamble = c.edTrack3Preamble,
           track1_postamble = c.edTrack1Postamble,
           track3_postamble = c.edTrack3Postamble](QWidget*, QWidget* now) {
            if (now == nullptr) return;
            if (now == track1_preamble) Track1PreambleEntered();
            if (now == track3_preamble) Track3PreambleEntered();
            if (now == track1_postamble) Track1PostambleEntered();
            if (now == track3_postamble) Track3PostambleEntered();
          });
  // Entering a sequence's box chooses that sequence, as a click on its radio button does.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == ui_->ScrollBox1 && !ui_->rbTr2Preamble->isChecked()) ui_->rbTr2Preamble->click();
    if (now == ui_->ScrollBox2 && !ui_->rbTr2Postamble->isChecked()) ui_->rbTr2Postamble->click();
  });
  recording_area_ = std::make_unique<RecordingArea>(
      window, QList<QWidget*>{c.rbTr2Preamble, c.ScrollBox1, c.rbTr2Postamble, c.ScrollBox2},
      *c.TouchKeyboard1);
  capture_ = std::make_unique<KeyboardCapture>(
      [this](QWindow& target, const QKeyEvent& event) { return RouteOf(target, event); },
      [this](const QString& text) { AppendKeyText(text); });
  key_preview_ = std::make_unique<KeyPreview>(&window, [this](QChar key) { KeyPreviewed(key); });
}

SequenceEditing::~SequenceEditing() = default;

void SequenceEditing::SetTestKeys(TformTestKeys* test_keys) {
  test_keys_ = test_keys;
  if (test_keys_ != nullptr) test_keys_->TakeKeysFromCapture();
}

KeyRoute SequenceEditing::RouteOf(QWindow& window, const QKeyEvent& event) {
  // The key test window shows every key typed into it, and still handles them as specified.
  if (test_keys_ != nullptr && test_keys_->isVisible() && &window == test_keys_->windowHandle())
    return KeyRoute::kRecordAndHandOn;
  return recording_area_->RouteOf(window, event);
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
  recording_area_->Enter();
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
  if (text.isEmpty()) return;
  AppendKeyText(text);
  key_source_.SetItemIndex(kKeySourceNone);
}

void SequenceEditing::Track2PreambleClicked() {
  if (ui_->rbTr2Preamble->isChecked()) SelectForEditing(kTrack2PreambleSlot);
}

void SequenceEditing::Track2PostambleClicked() {
  if (ui_->rbTr2Postamble->isChecked()) SelectForEditing(kTrack2PostambleSlot);
}

void SequenceEditing::Track1PreambleEntered() { SelectForEditing(kTrack1PreambleSlot); }
void SequenceEditing::Track3PreambleEntered() { SelectForEditing(kTrack3PreambleSlot); }
void SequenceEditing::Track1PostambleEntered() { SelectForEditing(kTrack1PostambleSlot); }
void SequenceEditing::Track3PostambleEntered() { SelectForEditing(kTrack3PostambleSlot); }

void SequenceEditing::KeyPreviewed(QChar key) {
  State().global_vars.usb_key_pressed = key.unicode();
}
