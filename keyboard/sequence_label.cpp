/*
 * Updates text, size and listeners in that order, and ignores a text already shown.
 */
#include "keyboard/sequence_label.h"

SequenceLabel::SequenceLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void SequenceLabel::SetSequence(const QString& text) {
  if (text == QLabel::text()) return;
  QLabel::setText(text);
  adjustSize();
  Q_EMIT sequenceChanged(text);
}
