#pragma once

#include <QObject>

class QLabel;
class SequenceLabel;

// Shows, beside each Track 2 sequence, how many of the reader's bytes its encoding takes, marked
// when it is over the limit, and names the tokens that name no reader key (they type nothing).
// Uses the programming run's own encoder; changes no record and shows no message box.
class ByteBudget : public QObject {
  Q_OBJECT

 public:
  struct Sequence {
    SequenceLabel* text;
    QLabel* size;
  };
  ByteBudget(Sequence preamble, Sequence postamble, QLabel* hint);

  static QString SizeText(int bytes);

 private:
  void Watch(const Sequence& sequence);
  void Update();

  Sequence preamble_;
  Sequence postamble_;
  QLabel* hint_;
};
