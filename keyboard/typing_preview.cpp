/*
 * Encodes both sequence texts again when either label announces a change or a layout is chosen,
 * and hands each line its keys as typed on that layout, compared with the US one. ChooseLayout
 * drops the compiled layout and Update builds it anew from layout_name_, so the two must change
 * together. The constructor fills the menu, connects the signals and then applies the first choice
 * without storing it.
 */
#include "keyboard/typing_preview.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>
#include <utility>

#include "core/message_text.h"
#include "keyboard/sequence_label.h"
#include "keyboard/typed_keys_line.h"
#include "keys/sequence_encoder.h"
#include "setup/preferences.h"
#include "typing/layout_choices.h"
#include "typing/typed_keys.h"
#include "typing/typing_layout.h"

namespace {

const QString kLayoutKey = QStringLiteral("preview/layout");

}  // namespace

TypingPreview::TypingPreview(Sequence preamble, Sequence postamble, QToolButton* chooser,
                             const QString& desktop_layout,
                             std::function<void(const QString&)> report_failure)
    : QObject(chooser),
      preamble_(preamble),
      postamble_(postamble),
      chooser_(chooser),
      choices_(new QActionGroup(this)),
      report_failure_(std::move(report_failure)) {
  auto* menu = new QMenu(chooser_);
  const QStringList layouts = LayoutChoices(desktop_layout);
  const QString kept = Preference(kLayoutKey).toString();
  // A stored layout that is not on offer gives way to the first entry; first() needs a list that
  // is not empty.
  const QString chosen = layouts.contains(kept) ? kept : layouts.first();
  for (const QString& layout : layouts) {
    QAction* action =
        menu->addAction(layout == layouts.first() ? tr("%1 (this computer)").arg(layout) : layout);
    // The code is kept as data because NameLayouts rewrites the visible text.
    action->setData(layout);
    action->setCheckable(true);
    action->setChecked(layout == chosen);
    choices_->addAction(action);
  }
  chooser_->setMenu(menu);
  connect(menu, &QMenu::aboutToShow, this, &TypingPreview::NameLayouts);
  connect(choices_, &QActionGroup::triggered, this,
          [this](QAction* action) { ChooseLayout(action->data().toString(), true); });
  for (const Sequence& sequence : {preamble_, postamble_})
    connect(sequence.text, &SequenceLabel::sequenceChanged, this, &TypingPreview::Update);
  ChooseLayout(chosen, false);
}

// Defined here, where TypingLayout is a complete type, as the unique_ptr members need to delete
// it.
TypingPreview::~TypingPreview() = default;

void TypingPreview::ChooseLayout(const QString& name, bool keep) {
  layout_name_ = name;
  // Must come before Update, which compiles only when layout_ is null and would otherwise go on
  // showing the previous layout's keys.
  layout_.reset();
  chooser_->setText(tr("Types on: %1").arg(name));
  Update();
  if (!keep) return;
  // The choice is already in effect here, so a failure to store it is reported but not undone.
  if (const QString problem = StorePreference(kLayoutKey, name); !problem.isEmpty())
    report_failure_(problem);
}

void TypingPreview::NameLayouts() {
  if (layouts_named_) return;
  layouts_named_ = true;
  const QHash<QString, QString> descriptions = LayoutDescriptions();
  const QList<QAction*> actions = choices_->actions();
  for (QAction* action : actions) {
    const QString code = action->data().toString();
    const QString description = descriptions.value(code);
    if (description.isEmpty()) continue;
    action->setText(action == actions.first()
                        ? tr("%1 (%2, this computer)").arg(IsolatedText(description), code)
                        : tr("%1 (%2)").arg(IsolatedText(description), code));
  }
}

// A keymap costs tens of milliseconds to compile: none is made before a sequence needs it.
void TypingPreview::Update() {
  for (const Sequence& sequence : {preamble_, postamble_}) {
    const QByteArray bytes = EncodeSequenceText(sequence.text->text());
    if (bytes.isEmpty()) {
      sequence.types->SetKeys({});
      continue;
    }
    if (!layout_) layout_ = std::make_unique<TypingLayout>(layout_name_);
    // Does not depend on the choice, so it is compiled once and kept when the layout changes.
    if (!us_) us_ = std::make_unique<TypingLayout>(QStringLiteral("us"));
    sequence.types->SetKeys(TypedKeys(bytes, *layout_, *us_));
  }
}
