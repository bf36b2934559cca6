#include "keys/touch_keyboard.h"

namespace {
// Room for the rows of a standard keyboard at a usable key size.
const QSize kMinimumSize(320, 120);
const QSize kPreferredSize(420, 150);
}  // namespace

TouchKeyboard::TouchKeyboard(QWidget* parent) : QWidget(parent) { setMinimumSize(kMinimumSize); }

QSize TouchKeyboard::sizeHint() const { return kPreferredSize; }
