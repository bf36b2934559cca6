/*
 * Shows a command's messages and progress on the terminal. The setters store the progress and
 * redraw the bar while it is visible; messages first call EndLine, so that they do not run on
 * behind a bar drawn without a line break. The bar goes to standard error, and information and
 * progress lines to standard output.
 */
#include "cli/terminal_ui.h"

#include <QCoreApplication>
#include <algorithm>

#include "cli/cli_output.h"

namespace {

constexpr int kBarWidth = 40;

}  // namespace

TerminalUi::TerminalUi(CliOutput& output, const QString& command, QString progress_label)
    : output_(output),
      prefix_(QStringLiteral("kardivo %1: ").arg(command)),
      label_(std::move(progress_label)) {}

// Ends a bar still on the screen, which uses output_, so the CliOutput must outlive this object.
TerminalUi::~TerminalUi() { EndLine(); }

void TerminalUi::ShowErrorBox(const QString& text, const QString& detail) {
  EndLine();
  // A carriage return would send the cursor back over text already written, so each becomes a line
  // break.
  last_message_ = QString(text).replace(u'\r', u'\n').trimmed();
  if (!detail.isEmpty()) last_message_ += QStringLiteral(" (%1)").arg(detail);
  output_.Err(prefix_ + last_message_);
}

void TerminalUi::ShowInformation(const QString& text) {
  EndLine();
  // Kept even when printing is off, as LastMessage() is then the way to get at it.
  last_message_ = text.trimmed();
  if (print_information_) output_.Out(last_message_);
}

void TerminalUi::SetStatusVisible(bool visible) {
  visible_ = visible;
  if (visible)
    Draw();
  else
    EndLine();
}

void TerminalUi::SetProgressMaximum(int maximum) {
  maximum_ = maximum;
  if (visible_) Draw();
}

void TerminalUi::SetProgressPosition(int position) {
  position_ = position;
  if (visible_) Draw();
  // Does not depend on the bar being visible or on a terminal. With a maximum of 105, a position
  // of 255 is printed as 105 of 105.
  if (progress_lines_ && maximum_ > 0)
    output_.Out(QStringLiteral("{\"progress\":%1,\"of\":%2}")
                    .arg(std::clamp(position_, 0, maximum_))
                    .arg(maximum_));
}

void TerminalUi::ProcessPendingEvents() { QCoreApplication::processEvents(); }

// A position beyond the maximum (the closing command's 255) shows as full.
void TerminalUi::Draw() {
  // The test of the maximum also guards the division below.
  if (label_.isEmpty() || !output_.ErrIsTerminal() || maximum_ <= 0) return;
  const int shown = std::clamp(position_, 0, maximum_);
  // Rounded down, so the bar is full only at the maximum: 50 of 105 gives 2000 / 105 = 19 marks
  // and 21 dots.
  const int filled = shown * kBarWidth / maximum_;
  output_.ErrPart(QStringLiteral("\r%1 [%2%3] %4/%5")
                      .arg(label_, QString(filled, u'#'), QString(kBarWidth - filled, u'.'))
                      .arg(shown)
                      .arg(maximum_));
  drawn_ = true;
}

void TerminalUi::EndLine() {
  // Without a drawn bar there is no line to end, so repeated calls add no empty lines.
  if (!drawn_) return;
  output_.ErrPart(QStringLiteral("\n"));
  drawn_ = false;
}
