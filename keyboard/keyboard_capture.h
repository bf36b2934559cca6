#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QKeyEvent;
class QObject;

// Where the capture puts the text of each key it takes.
using KeyTextSink = std::function<void(const QString&)>;

// The keyboard capture of the program: an application-wide event filter that sees the key events
// of every window of the program and never stops one.
struct KeyboardHookState {
  std::unique_ptr<QObject> handle;  // the installed filter
  KeyTextSink append_key_text;
  bool installed = false;
  bool busy = false;
  // Keys are told apart by their keycode, or by their key code for keys without one.
  uint32_t last_key_down = 0;
  uint32_t last_key_up = 0;  // 0 once a new press of that key has been taken
  uint64_t last_key_up_time = 0;
};

KeyboardHookState& KeyboardHook();
// Clears the flags and the remembered keys; an installed filter stays.
void ResetKeyboardHookState();

// True when the filter is in place; the capture's texts then go to `append_key_text`.
bool InstallKeyboardHook(KeyTextSink append_key_text);
// True when an installed filter was taken away.
bool RemoveKeyboardHook();
// Handles one key event on its arrival at a window of the program.
void KeyboardHookProc(const QKeyEvent& event);

// The text appended for a key press, by the key's position: the letter or digit for a letter or
// digit key that types a character other than punctuation; otherwise "<" + the key's name + ">",
// or nothing for a key without a name. Every such text encodes to at most one key.
QString CapturedKeyText(const QKeyEvent& event);
