/*
 * Draws a progress bar on stderr while passing every call on to TerminalUi. The object makes
 * itself the program's user interface for its lifetime and puts the previous one back, so nested
 * ones must end in reverse order. drawn_ tells whether a bar is on the current line; messages end
 * that line first.
 */
#include "cli/progress_terminal_ui.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "setup/program_state.h"

namespace {

constexpr int kBarWidth = 40;

}  // namespace

ProgressTerminalUi::ProgressTerminalUi(QString label)
    : label_(std::move(label)), terminal_(::isatty(STDERR_FILENO) == 1), previous_(State().ui) {
  State().ui = this;
}

ProgressTerminalUi::~ProgressTerminalUi() {
  EndLine();
  State().ui = previous_;
}

void ProgressTerminalUi::ShowError(const QString& text) {
  EndLine();
  TerminalUi::ShowError(text);
}

void ProgressTerminalUi::ShowInformation(const QString& text) {
  EndLine();
  TerminalUi::ShowInformation(text);
}

void ProgressTerminalUi::SetStatusVisible(bool visible) {
  TerminalUi::SetStatusVisible(visible);
  visible_ = visible;
  if (visible)
    Draw();
  else
    EndLine();
}

void ProgressTerminalUi::SetProgressMaximum(int maximum) {
  TerminalUi::SetProgressMaximum(maximum);
  maximum_ = maximum;
  if (visible_) Draw();
}

void ProgressTerminalUi::SetProgressPosition(int position) {
  TerminalUi::SetProgressPosition(position);
  position_ = position;
  if (visible_) Draw();
}

// A position beyond the maximum (the closing command's 255) shows as full.
void ProgressTerminalUi::Draw() {
  // No bar when stderr is not a terminal. A maximum above zero also keeps the clamp valid and the
  // division below defined.
  if (!terminal_ || maximum_ <= 0) return;
  const int shown = std::clamp(position_, 0, maximum_);
  // Rounds down: 30 of 105 gives 1200 / 105 = 11 marks and 29 dots.
  const int filled = shown * kBarWidth / maximum_;
  const QString bar = QStringLiteral("\r%1 [%2%3] %4/%5")
                          .arg(label_, QString(filled, u'#'), QString(kBarWidth - filled, u'.'))
                          .arg(shown)
                          .arg(maximum_);
  std::fputs(bar.toLocal8Bit().constData(), stderr);
  std::fflush(stderr);
  drawn_ = true;
}

void ProgressTerminalUi::EndLine() {
  // Makes repeated calls harmless: one line break per drawn bar.
  if (!drawn_) return;
  std::fputc('\n', stderr);
  std::fflush(stderr);
  drawn_ = false;
}
