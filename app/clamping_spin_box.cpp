/*
 * Loosens QSpinBox's typing check so that an out-of-range number can be typed, then clamps it once
 * editing ends.
 */
#include "app/clamping_spin_box.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Whole numbers of as many digits as the maximum has.
bool IsTypedNumber(const QString& input, int maximum) {
  const int digits = static_cast<int>(QString::number(maximum).size());
  static const QRegularExpression number(QStringLiteral("^\\d+$"));
  return input.size() <= digits && number.match(input).hasMatch();
}

}  // namespace

QValidator::State ClampingSpinBox::validate(QString& input, int& pos) const {
  const QValidator::State state = QSpinBox::validate(input, pos);
  // With a maximum of 60, "99" turns from Invalid to Intermediate and fixup later makes it 60,
  // while "100" has too many digits and stays refused.
  if (state != QValidator::Invalid || !IsTypedNumber(input, maximum())) return state;
  return QValidator::Intermediate;
}

void ClampingSpinBox::fixup(QString& input) const {
  if (!IsTypedNumber(input, maximum())) return;
  input = QString::number(std::clamp(input.toInt(), minimum(), maximum()));
}
