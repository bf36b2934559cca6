#pragma once

#include <QSpinBox>

// A spin box that lets a number outside its range be typed and brings it into the range when the
// box loses the focus: "99" becomes the maximum, "0" the minimum.
class ClampingSpinBox : public QSpinBox {
  Q_OBJECT

 public:
  using QSpinBox::QSpinBox;

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};
