#pragma once

#include <QEvent>
#include <QWidget>

class QGridLayout;
class QPushButton;

// The on-screen keyboard of the main window: a standard layout of buttons, each of which types
// its key into the window that has the focus, so that the key reaches the keyboard capture as a
// typed key does. Shift, Ctrl and Alt stay down until the next key has been typed. Neither the
// keyboard nor its keys ever take the focus.
class TouchKeyboard : public QWidget {
  Q_OBJECT

 public:
  explicit TouchKeyboard(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  // The button that types `label` ("a", "F5", "Shift", "Space", "Left", ...), or null.
  QPushButton* Button(const QString& label) const;

 Q_SIGNALS:
  // A key of the keyboard is about to be typed: whoever takes it may move the focus now.
  void aboutToType();

 private:
  struct Key {
    QString label;
    int code;
    QString text;
    QString shifted_text;
    int width;  // in grid columns
  };
  void AddRow(QGridLayout* grid, int row, const QList<Key>& keys);
  void AddButton(QGridLayout* grid, int row, int column, const Key& key);
  void TypeKey(const Key& key);
  void ToggleModifier(QPushButton* button, const Key& key);
  void SendKey(QEvent::Type type, int code, const QString& text);
  Qt::KeyboardModifiers LatchedModifiers() const;

  QList<QPushButton*> modifier_buttons_;
  QList<Key> modifier_keys_;
};
