#pragma once

#include <QLabel>

// A Track 2 sequence shown as a label. The text is plain (it holds "<" and ">"), the label grows
// with it so its scroll box scrolls, and every change made through SetSequence is announced.
class SequenceLabel : public QLabel {
  Q_OBJECT

 public:
  explicit SequenceLabel(QWidget* parent = nullptr);

  // Sets the sequence and announces the change; QLabel::setText would change it unannounced.
  void SetSequence(const QString& text);

 Q_SIGNALS:
  void sequenceChanged(const QString& text);
};
