#pragma once

#include <QLabel>

// A Track 2 sequence shown as a label. The text is plain (it holds "<" and ">"), the label grows
// with it so its scroll box scrolls, and every change is announced, whoever makes it.
class SequenceLabel : public QLabel {
  Q_OBJECT

 public:
  explicit SequenceLabel(QWidget* parent = nullptr);

  // Hides QLabel::setText so that every change through this type is announced.
  void setText(const QString& text);

 Q_SIGNALS:
  void textChanged(const QString& text);
};
