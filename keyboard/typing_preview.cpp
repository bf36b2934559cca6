#include "keyboard/typing_preview.h"

#include <QComboBox>
#include <QSettings>
#include <algorithm>

#include "keyboard/sequence_label.h"
#include "keyboard/typed_keys_line.h"
#include "keys/sequence_encoder.h"
#include "typing/layout_choices.h"
#include "typing/typed_keys.h"
#include "typing/typing_layout.h"

namespace {

const QString kLayoutKey = QStringLiteral("preview/layout");

QSettings Preferences() {
  return {QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kardivo-setup"),
          QStringLiteral("preferences")};
}

}  // namespace

TypingPreview::TypingPreview(Sequence preamble, Sequence postamble, QComboBox* layouts,
                             const QString& desktop_layout)
    : QObject(layouts),
      preamble_(preamble),
      postamble_(postamble),
      layouts_(layouts),
      us_(std::make_unique<TypingLayout>(QStringLiteral("us"))) {
  const QStringList choices = LayoutChoices(desktop_layout);
  for (const QString& choice : choices) layouts_->addItem(choice, choice);
  layouts_->setItemData(0, tr("The layout of this computer"), Qt::ToolTipRole);
  const QString chosen = Preferences().value(kLayoutKey).toString();
  layouts_->setCurrentIndex(std::max(0, layouts_->findData(chosen)));
  layout_ = std::make_unique<TypingLayout>(layouts_->currentData().toString());
  connect(layouts_, &QComboBox::currentIndexChanged, this,
          [this] { ChooseLayout(layouts_->currentData().toString()); });
  for (const Sequence& sequence : {preamble_, postamble_})
    connect(sequence.text, &SequenceLabel::sequenceChanged, this, &TypingPreview::Update);
  Update();
}

TypingPreview::~TypingPreview() = default;

void TypingPreview::ChooseLayout(const QString& name) {
  layout_ = std::make_unique<TypingLayout>(name);
  QSettings preferences = Preferences();
  preferences.setValue(kLayoutKey, name);
  preferences.sync();
  if (preferences.status() != QSettings::NoError)
    qWarning("Cannot keep the chosen keyboard layout in %s",
             qUtf8Printable(preferences.fileName()));
  Update();
}

void TypingPreview::Update() {
  for (const Sequence& sequence : {preamble_, postamble_})
    sequence.types->SetKeys(TypedKeys(EncodeSequenceText(sequence.text->text()), *layout_, *us_));
}
