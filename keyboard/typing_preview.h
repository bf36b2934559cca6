#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QActionGroup;
class QToolButton;
class SequenceLabel;
class TypedKeysLine;
class TypingLayout;

// Shows under each Track 2 sequence what its keys type on the keyboard layout chosen for the
// receiving computer with `chooser` (its menu lists the layouts, the desktop's own first), and
// keeps the choice among the preferences; report_failure tells the user when it cannot.
class TypingPreview : public QObject {
  Q_OBJECT

 public:
  struct Sequence {
    SequenceLabel* text;
    TypedKeysLine* types;
  };
  TypingPreview(Sequence preamble, Sequence postamble, QToolButton* chooser,
                const QString& desktop_layout, std::function<void(const QString&)> report_failure);
  ~TypingPreview() override;

  // The layout chosen for the receiving computer.
  const QString& LayoutName() const { return layout_name_; }

 private:
  void ChooseLayout(const QString& name, bool keep);
  void Update();
  // The menu's layouts by their descriptions, the code beside each: once, as it first opens.
  void NameLayouts();

  Sequence preamble_;
  Sequence postamble_;
  QToolButton* chooser_;
  QActionGroup* choices_;
  std::function<void(const QString&)> report_failure_;
  QString layout_name_;
  bool layouts_named_ = false;
  std::unique_ptr<TypingLayout> us_;
  std::unique_ptr<TypingLayout> layout_;
};
