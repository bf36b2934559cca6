#pragma once

#include <QObject>
#include <QVector>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

// A group box of radio buttons worked as one control with an item index: -1 when no button is
// checked, otherwise the position of the checked button among the box's radio buttons, in the
// order they were created.
class RadioGroup : public QObject {
  Q_OBJECT

 public:
  explicit RadioGroup(QGroupBox* box);

  int Count() const;
  int ItemIndex() const;
  // -1 (or less) unchecks every button; an index past the last item checks the last one.
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const;

 Q_SIGNALS:
  // The user clicked the button at `index`.
  void Clicked(int index);

 private:
  QGroupBox* box_;
  QButtonGroup* buttons_;
  QVector<QRadioButton*> items_;
};
