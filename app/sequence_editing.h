#pragma once

#include <QObject>

class RadioGroup;
class TformTestKeys;
namespace Ui {
class TfrmSettings;
}

// The main window's editing of the sequences: the Track 2 labels take the captured keys, the key
// list's keys and "<-Delete".
class SequenceEditing : public QObject {
 public:
  // Connects the window's controls; `key_source` is the modifier choice beside the key list.
  SequenceEditing(Ui::TfrmSettings& controls, RadioGroup& key_source);

  // While it shows, the key test window takes the captured keys instead.
  void SetTestKeys(TformTestKeys* test_keys) { test_keys_ = test_keys; }
  void StartKeyboardCapture();
  void StopKeyboardCapture();

  // A key's text: onto the end of the checked Track 2 label, or into the key test window's memo
  // while that shows.
  void AppendKeyText(const QString& text);
  // "<-Delete": the last key off the checked Track 2 label.
  void RemoveLastKey();
  // "Add key": the key list's current key with the chosen modifier.
  void AddListKey();

 private:
  Ui::TfrmSettings* ui_;
  RadioGroup& key_source_;
  TformTestKeys* test_keys_ = nullptr;
};
