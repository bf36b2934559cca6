#pragma once

#include <QObject>

#include "keyboard/keyboard_capture.h"

class QWidget;
class RadioGroup;
class RecordingArea;
class TformTestKeys;
namespace Ui {
class TfrmSettings;
}

// The main window's editing of the sequences: the Track 2 labels take the keys recorded in the
// recording area, the key list's keys and "<-Delete". The keyboard capture is in place for as long
// as this lives.
class SequenceEditing : public QObject {
 public:
  // Connects the controls of `window`; `key_source` is the modifier choice beside the key list.
  SequenceEditing(QWidget& window, Ui::TfrmSettings& controls, RadioGroup& key_source);
  ~SequenceEditing() override;

  // While it shows, the key test window records every key typed into it.
  void SetTestKeys(TformTestKeys* test_keys);
  RecordingArea& Recording() { return *recording_area_; }

  // A key's text: onto the end of the checked Track 2 label, or into the key test window's memo
  // while that shows.
  void AppendKeyText(const QString& text);
  // "<-Delete": the last key off the checked Track 2 label.
  void RemoveLastKey();
  // "Add key": the key list's current key with the chosen modifier.
  void AddListKey();

 private:
  KeyRoute RouteOf(QWindow& window, const QKeyEvent& event);

  // "<-Delete" on the checked Track 2 label.
  void DeleteLastKeyOfChecked();

  Ui::TfrmSettings* ui_;
  RadioGroup& key_source_;
  // Modifier keys recorded since the last release: Ctrl and Shift of a chord that leaves the area
  // are taken back out.
  int held_modifiers_ = 0;
  TformTestKeys* test_keys_ = nullptr;
  std::unique_ptr<RecordingArea> recording_area_;
  std::unique_ptr<KeyboardCapture> capture_;
};
