#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QKeyEvent;
class QWindow;

// Where the capture puts the text of each key it records.
using KeyTextSink = std::function<void(const QString&)>;

// What becomes of a key event that reaches a window of the program.
enum class KeyRoute {
  kHandOn,           // the window handles it; not recorded
  kRecordAndHandOn,  // recorded, and the window handles it too
  kRecordOnly,       // recorded, and it goes nowhere else: no control, no shortcut
  kStop,             // neither recorded nor handed on
};
// Decides the route of each key event by the window it reaches. It may act on the key itself.
using KeyRouter = std::function<KeyRoute(QWindow& window, const QKeyEvent& event)>;

// The keyboard capture of the program: an application-wide event filter that sees the key events
// of every window of the program where they reach the window, before its controls and shortcuts.
// It is in place for as long as it lives.
class KeyboardCapture : public QObject {
 public:
  KeyboardCapture(KeyRouter route, KeyTextSink append_key_text);
  ~KeyboardCapture() override;
  KeyboardCapture(const KeyboardCapture&) = delete;
  KeyboardCapture& operator=(const KeyboardCapture&) = delete;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  struct Press {
    uint32_t key = 0;
    quint64 timestamp = 0;
    bool operator==(const Press&) const = default;
  };
  // A press of a held key, or one that Qt took for new although X11 repeated it.
  bool IsRepeat(const QKeyEvent& event, uint32_t key) const;
  void Record(const QKeyEvent& event);
  void NoteRelease(const QKeyEvent& event);

  KeyRouter route_;
  KeyTextSink append_key_text_;
  bool busy_ = false;
  Press last_override_;
  // Keys are told apart by their keycode, or by their key code for keys without one.
  uint32_t last_key_down_ = 0;
  uint32_t last_key_up_ = 0;  // 0 once a new press of that key has been taken
  uint64_t last_key_up_time_ = 0;
};

// The text recorded for a key press, by the key's position: the letter or digit for a letter or
// digit key that types a character other than punctuation; otherwise "<" + the key's name + ">",
// or nothing for a key without a name. Every such text encodes to at most one key.
QString CapturedKeyText(const QKeyEvent& event);
