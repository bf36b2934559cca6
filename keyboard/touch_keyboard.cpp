#include "keyboard/touch_keyboard.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

namespace {

const QSize kMinimumSize(320, 120);
const QSize kPreferredSize(420, 150);
constexpr int kRowSpacing = 1;
// A row of the keyboard spans this many columns; most keys take two.
constexpr int kKeyWidth = 2;
constexpr int kColumns = 29;
constexpr char16_t kControlOffset = 0x40;

constexpr int kLabelPixels = 9;
constexpr qreal kCornerRadius = 3;

// A key drawn in the colours of the palette, light or dark. Its label is drawn left to right
// always: a lone bracket in a right-to-left window would otherwise show mirrored ("]" on "[").
class KeyButton : public QPushButton {
 public:
  KeyButton(const QString& label, QWidget* parent) : QPushButton(label, parent) {
    QFont small = font();
    small.setPixelSize(kLabelPixels);
    // Strokes on whole pixels: a thin stroke blurred over two columns ("i", "l") would show in
    // neither the ink's colour nor the face's, too faint to read.
    small.setStyleStrategy(QFont::NoAntialias);
    setFont(small);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    // A key that is down shows inverted, with the same contrast as one that is up.
    const bool down = isDown() || isChecked();
    const QColor face = palette().color(down ? QPalette::ButtonText : QPalette::Button);
    const QColor ink = palette().color(down ? QPalette::Button : QPalette::ButtonText);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                            kCornerRadius);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextForceLeftToRight, text());
  }
};

// The character keys of a US keyboard, row by row, unshifted and shifted.
struct CharacterRow {
  const char* unshifted;
  const char* shifted;
};
constexpr CharacterRow kDigitRow{"`1234567890-=", "~!@#$%^&*()_+"};
constexpr CharacterRow kUpperRow{"qwertyuiop[]\\", "QWERTYUIOP{}|"};
constexpr CharacterRow kHomeRow{"asdfghjkl;'", "ASDFGHJKL:\""};
constexpr CharacterRow kLowerRow{"zxcvbnm,./", "ZXCVBNM<>?"};

Qt::KeyboardModifier ModifierOf(int code) {
  switch (code) {
    case Qt::Key_Shift:
      return Qt::ShiftModifier;
    case Qt::Key_Control:
      return Qt::ControlModifier;
    default:
      return Qt::AltModifier;
  }
}

bool IsModifierKey(int code) {
  return code == Qt::Key_Shift || code == Qt::Key_Control || code == Qt::Key_Alt;
}

}  // namespace

TouchKeyboard::TouchKeyboard(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setMinimumSize(kMinimumSize);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(kRowSpacing);
  for (int column = 0; column < kColumns; ++column) grid->setColumnStretch(column, 1);

  const auto special = [](const QString& label, int code, const QString& text = {},
                          int width = kKeyWidth) {
    return Key{label, code, text, text, width};
  };
  const auto characters = [](const CharacterRow& row) {
    QList<Key> keys;
    const QString unshifted = QString::fromLatin1(row.unshifted);
    const QString shifted = QString::fromLatin1(row.shifted);
    for (qsizetype i = 0; i < unshifted.size(); ++i) {
      // A key's code is its unshifted character, letters in upper case, as the platform has it.
      const int code = unshifted.at(i).toUpper().unicode();
      keys.append({unshifted.at(i), code, unshifted.mid(i, 1), shifted.mid(i, 1), kKeyWidth});
    }
    return keys;
  };

  QList<Key> function_row{special(QStringLiteral("Esc"), Qt::Key_Escape, QStringLiteral("\x1b"))};
  for (int n = 1; n <= 12; ++n)
    function_row.append(special(QStringLiteral("F%1").arg(n), Qt::Key_F1 + n - 1));
  AddRow(grid, 0, function_row);

  AddRow(grid, 1,
         characters(kDigitRow) + QList<Key>{special(QStringLiteral("Back"), Qt::Key_Backspace,
                                                    QStringLiteral("\b"), 3)});
  AddRow(grid, 2,
         QList<Key>{special(QStringLiteral("Tab"), Qt::Key_Tab, QStringLiteral("\t"), 3)} +
             characters(kUpperRow));
  AddRow(grid, 3,
         QList<Key>{special(QStringLiteral("Shift"), Qt::Key_Shift, {}, 3)} + characters(kHomeRow) +
             QList<Key>{special(QStringLiteral("Enter"), Qt::Key_Return, QStringLiteral("\r"), 4)});
  AddRow(grid, 4,
         QList<Key>{special(QStringLiteral("Ctrl"), Qt::Key_Control, {}, 3)} +
             characters(kLowerRow) + QList<Key>{special(QStringLiteral("Up"), Qt::Key_Up, {}, 3)});
  AddRow(grid, 5,
         {special(QStringLiteral("Alt"), Qt::Key_Alt, {}, 3),
          special(QStringLiteral("Space"), Qt::Key_Space, QStringLiteral(" "), 17),
          special(QStringLiteral("Left"), Qt::Key_Left, {}, 3),
          special(QStringLiteral("Down"), Qt::Key_Down, {}, 3),
          special(QStringLiteral("Right"), Qt::Key_Right, {}, 3)});
}

QSize TouchKeyboard::sizeHint() const { return kPreferredSize; }

QPushButton* TouchKeyboard::Button(const QString& label) const {
  for (QPushButton* button : findChildren<QPushButton*>())
    if (button->text() == label) return button;
  return nullptr;
}

void TouchKeyboard::AddRow(QGridLayout* grid, int row, const QList<Key>& keys) {
  int column = 0;
  for (const Key& key : keys) {
    AddButton(grid, row, column, key);
    column += key.width;
  }
}

void TouchKeyboard::AddButton(QGridLayout* grid, int row, int column, const Key& key) {
  auto* button = new KeyButton(key.label, this);
  button->setAccessibleName(tr("%1 key").arg(key.label));
  // The keys type into the control that has the focus, so they never take it.
  button->setFocusPolicy(Qt::NoFocus);
  button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  grid->addWidget(button, row, column, 1, key.width);
  if (IsModifierKey(key.code)) {
    button->setCheckable(true);
    modifier_buttons_.append(button);
    modifier_keys_.append(key);
    connect(button, &QPushButton::clicked, this,
            [this, button, key] { ToggleModifier(button, key); });
  } else {
    connect(button, &QPushButton::clicked, this, [this, key] { TypeKey(key); });
  }
}

Qt::KeyboardModifiers TouchKeyboard::LatchedModifiers() const {
  Qt::KeyboardModifiers modifiers;
  for (qsizetype i = 0; i < modifier_buttons_.size(); ++i)
    if (modifier_buttons_.at(i)->isChecked()) modifiers |= ModifierOf(modifier_keys_.at(i).code);
  return modifiers;
}

// A modifier goes down when its button latches, as a typed one would, and up after the next key
// or when its button is pressed again.
void TouchKeyboard::ToggleModifier(QPushButton* button, const Key& key) {
  Q_EMIT aboutToType();
  SendKey(button->isChecked() ? QEvent::KeyPress : QEvent::KeyRelease, key.code, {});
}

void TouchKeyboard::TypeKey(const Key& key) {
  Q_EMIT aboutToType();
  const Qt::KeyboardModifiers modifiers = LatchedModifiers();
  int code = key.code;
  QString text = key.text;
  if (modifiers.testFlag(Qt::ShiftModifier) && key.shifted_text != key.text) {
    text = key.shifted_text;
    code = text.at(0).toUpper().unicode();
  }
  // With Ctrl a letter types its control character, as it does on a keyboard.
  if (modifiers.testFlag(Qt::ControlModifier) && text.size() == 1 && text.at(0).isLetter())
    text = QChar(char16_t(text.at(0).toUpper().unicode() - kControlOffset));
  SendKey(QEvent::KeyPress, code, text);
  SendKey(QEvent::KeyRelease, code, text);
  for (qsizetype i = 0; i < modifier_buttons_.size(); ++i) {
    QPushButton* button = modifier_buttons_.at(i);
    if (!button->isChecked()) continue;
    button->setChecked(false);
    SendKey(QEvent::KeyRelease, modifier_keys_.at(i).code, {});
  }
}

void TouchKeyboard::SendKey(QEvent::Type type, int code, const QString& text) {
  QWindow* target = QGuiApplication::focusWindow();
  if (target == nullptr) target = window()->windowHandle();
  if (target == nullptr) return;
  // A modifier's own press already carries its flag, and its release no longer does.
  QKeyEvent event(type, code, LatchedModifiers(), text);
  QCoreApplication::sendEvent(target, &event);
}
