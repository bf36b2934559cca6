#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

#include "typing/typed_keys.h"

// One line of what a sequence types: each key's text in its own cell, drawn left to right in the
// order the keys are typed, whatever the window's direction and the script (Hebrew letters read as
// typed, brackets are not mirrored). A key that types something else than on the US layout has a
// marked cell.
class TypedKeysLine : public QWidget {
  Q_OBJECT

 public:
  explicit TypedKeysLine(QWidget* parent = nullptr);

  void SetKeys(const QList<TypedKey>& keys);
  const QList<TypedKey>& Keys() const { return keys_; }
  // Where each key's cell is drawn, in the order typed.
  QList<QRect> Cells() const;
  // The colour of a marked cell's background.
  QColor MarkColour() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<TypedKey> keys_;
};
