#pragma once

#include <QObject>
#include <memory>

#include "keyboard/keyboard_capture.h"

class QWidget;
class RadioGroup;
class RecordingArea;
class TformTestKeys;
namespace Ui {
class TfrmSettings;
}

// The main window's editing of the sequences: the Track 2 labels take the keys recorded in the
// recording area, the key list's keys and "<-Delete"; the edit the user enters is the one selected
// for editing. The keyboard capture is in place for as long as this lives.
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
  // The sequence selected for editing follows the Track 2 choice and the edit entered.
  void Track2PreambleClicked();
  void Track2PostambleClicked();
  void Track1PreambleEntered();
  void Track3PreambleEntered();
  void Track1PostambleEntered();
  void Track3PostambleEntered();
  // The character of a key typed while the window has the focus.
  void KeyPreviewed(QChar key);

 private:
  KeyRoute RouteOf(QWindow& window, const QKeyEvent& event);

  Ui::TfrmSettings* ui_;
  RadioGroup& key_source_;
  TformTestKeys* test_keys_ = nullptr;
  std::unique_ptr<RecordingArea> recording_area_;
  // The capture goes in before the key preview, which then sees every key first.
  std::unique_ptr<KeyboardCapture> capture_;
  std::unique_ptr<QObject> key_preview_;
};
