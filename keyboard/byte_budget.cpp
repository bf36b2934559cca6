/*
 * Keeps two size labels and a hint in step with two sequence texts. A change of either text runs
 * Update, which encodes both again, writes each byte count with its limit and rebuilds the hint
 * from the unknown tokens of both. Nothing is kept between runs, so the labels follow from the
 * texts alone.
 */
#include "keyboard/byte_budget.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

#include "keyboard/sequence_label.h"
#include "keys/sequence_encoder.h"

namespace {

QString UnknownTokensText(const QString& text) {
  QStringList shown;
  for (const QString& token : UnknownTokens(text)) {
    // A bare space would be invisible in the hint, so it is put into words. Repeats are dropped
    // after that, in order of first appearance.
    const QString readable = token == QStringLiteral(" ") ? ByteBudget::tr("a typed space") : token;
    if (!shown.contains(readable)) shown << readable;
  }
  return shown.join(QStringLiteral(", "));
}

// A red that stands out on the label's background, light or dark.
QColor OverLimitColour(const QPalette& palette) {
  constexpr int kDarkBelow = 128;
  return palette.color(QPalette::Window).lightness() < kDarkBelow ? QColor(0xff, 0x8a, 0x8a)
                                                                  : QColor(0xc0, 0x00, 0x00);
}

void ShowSize(QLabel* size, const QString& text) {
  const int bytes = static_cast<int>(EncodeSequenceText(text).size());
  const bool over = bytes > kMaxSequenceBytes;
  size->setText(over ? ByteBudget::SizeText(bytes) + QStringLiteral(" !")
                     : ByteBudget::SizeText(bytes));
  // The empty style sheet takes the red and bold off again once the text fits.
  size->setStyleSheet(over ? QStringLiteral("color: %1; font-weight: bold;")
                                 .arg(OverLimitColour(size->palette()).name())
                           : QString());
  size->setToolTip(
      over ? ByteBudget::tr("Too long: the reader holds at most %1 bytes").arg(kMaxSequenceBytes)
           : QString());
  size->setProperty("overLimit", over);
}

}  // namespace

// The hint label is the parent, so this object is deleted with it.
ByteBudget::ByteBudget(Sequence preamble, Sequence postamble, QLabel* hint)
    : QObject(hint), preamble_(preamble), postamble_(postamble), hint_(hint) {
  // Token names may stand in angle brackets, which automatic text detection could take for markup
  // and hide.
  hint_->setTextFormat(Qt::PlainText);
  Watch(preamble_);
  Watch(postamble_);
  // Fills the labels for the starting texts, before any change is signalled.
  Update();
}

QString ByteBudget::SizeText(int bytes) {
  return tr("%1 / %2 bytes").arg(bytes).arg(kMaxSequenceBytes);
}

void ByteBudget::Watch(const Sequence& sequence) {
  sequence.size->setTextFormat(Qt::PlainText);
  connect(sequence.text, &SequenceLabel::sequenceChanged, this, &ByteBudget::Update);
}

void ByteBudget::Update() {
  ShowSize(preamble_.size, preamble_.text->text());
  ShowSize(postamble_.size, postamble_.text->text());
  QStringList parts;
  if (const QString unknown = UnknownTokensText(preamble_.text->text()); !unknown.isEmpty())
    parts << tr("preamble: ") + unknown;
  if (const QString unknown = UnknownTokensText(postamble_.text->text()); !unknown.isEmpty())
    parts << tr("postamble: ") + unknown;
  hint_->setText(parts.isEmpty() ? QString()
                                 : tr("Names no reader key, types nothing - ") +
                                       parts.join(QStringLiteral("; ")));
}
