/*
 * Carries a command from its CommandSpec to its exit status: the constructor declares the options,
 * and Run parses the arguments, answers help or calls the subclass's Execute. The helpers for
 * output, errors and reader access work through context_ and ui_, which Run sets, so they may be
 * used during Run but not in a subclass's constructor. A progress label marks a command that works
 * with a reader, and it alone turns on the device and emulation options.
 */
#include "cli/command.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "cli/byte_output.h"
#include "cli/cli_output.h"
#include "cli/printable_text.h"
#include "cli/terminal_ui.h"
#include "keys/sequence_encoder.h"
#include "keys/setup_record_texts.h"
#include "protocol/reader_image.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "startup/emulate_option.h"

namespace {

const QString kHelp = QStringLiteral("help");
const QString kHelpAll = QStringLiteral("help-all");
const QString kDevice = QStringLiteral("device");

// Why ReadSetupFile turned the file down, as far as its size and stored version tell.
QString RejectedSetupFile(const QString& path) {
  // make_unique clears the record, so after a short or failed read the version is still taken from
  // defined bytes.
  auto record = std::make_unique<T_setup_data>();
  QFile file(path);
  if (file.open(QIODevice::ReadOnly))
    file.read(reinterpret_cast<char*>(record.get()), sizeof *record);
  const QString version =
      file.size() > 1 ? QStringLiteral("version \"%1\"").arg(PrintableShortStr(record->version))
                      : QStringLiteral("no version");
  return QStringLiteral(
             "%1 is not a setup file of this version (%2 bytes, %3; a setup file has %4 bytes, "
             "version \"1.00\")")
      .arg(path)
      .arg(file.size())
      .arg(version)
      .arg(sizeof(T_setup_data));
}

}  // namespace

Command::Command(CommandSpec spec) : spec_(std::move(spec)) {
  parser_.setApplicationDescription(spec_.description);
  parser_.addOption({{QStringLiteral("h"), kHelp}, QStringLiteral("Displays this help.")});
  // Accepted like --help, but not listed in the help text.
  QCommandLineOption help_all(kHelpAll);
  help_all.setFlags(QCommandLineOption::HiddenFromHelp);
  parser_.addOption(help_all);
  if (!spec_.progress_label.isEmpty()) {
    // Declared for the help text: Run takes these switches out of the arguments before the parser
    // sees them.
    parser_.addOption({QLatin1String(kEmulateReaderOption),
                       QStringLiteral("Attach an emulated reader (--emulate-reader=FAULT@K,... "
                                      "gives it faults).")});
    parser_.addOption({kDevice,
                       QStringLiteral("Use the reader at PATH only (the path 'kardivo list' "
                                      "shows)."),
                       QStringLiteral("PATH")});
  }
}

Command::~Command() = default;

void Command::AddSwitch(const QString& name, const QString& description) {
  parser_.addOption({name, description});
}

void Command::AddValueOption(const QString& name, const QString& description,
                             const QString& value) {
  parser_.addOption({name, description, value});
}

CliOutput& Command::Output() { return context_->output; }

QString Command::TextOperand(const QString& operand) const {
  // An operand without an entry in link_texts stands for itself.
  return context_->link_texts.value(operand, operand);
}

QString Command::DevicePath() const {
  // The parser knows --device only when there is a progress label; asking it for an undeclared
  // option would draw a warning from Qt.
  return spec_.progress_label.isEmpty() ? QString() : parser_.value(kDevice);
}

// Qt's first line names the program's path; ours names the command.
QString Command::HelpText() const {
  const QString qt_help = parser_.helpText();
  const QString usage =
      QStringLiteral("Usage: kardivo %1 %2").arg(spec_.name, spec_.arguments).trimmed();
  const QString statuses = spec_.exit_status_text.isEmpty() ? ExitStatusHelp(spec_.exit_statuses)
                                                            : spec_.exit_status_text;
  // Cutting at the first line break drops Qt's usage line but keeps the break after ours.
  return usage + qt_help.mid(qt_help.indexOf(u'\n')) + u'\n' + statuses;
}

int Command::Run(const QStringList& args, CliContext& context) {
  context_ = &context;
  QStringList rest = args;
  // Must come before parsing: the option is declared without a value, so the parser would reject
  // "--emulate-reader=FAULT@K".
  if (!spec_.progress_label.isEmpty()) emulate_values_ = TakeEmulateReaderOptions(rest);
  TerminalUi ui(context.output, spec_.name, spec_.progress_label);
  ui_ = &ui;
  // ui_ points at a local of Run, so each return goes through end, which clears it. In
  // end(Execute()) the argument is evaluated first, so Execute still has its ui_.
  const auto end = [this](int status) {
    ui_ = nullptr;
    return status;
  };
  if (!parser_.parse(rest)) return end(UsageError(parser_.errorText()));
  // Tested after parsing, so a bad option beside --help is reported as a usage error.
  if (IsSet(kHelp) || IsSet(kHelpAll)) {
    Output().Out(HelpText());
    return end(kExitOk);
  }
  return end(Execute());
}

int Command::PrintMemory(const T_reader_image& memory) {
  const QByteArray bytes = ImageBytes(memory);
  // The base class declares no "json" switch, so a command that calls this has to add one.
  Output().Out(IsSet(QStringLiteral("json")) ? JsonLine(BytesAsJson(bytes)) : BytesAsLines(bytes));
  return kExitOk;
}

ProgrammingContext Command::ReaderContext() { return {*ui_, context_->waits, record_texts_}; }

int Command::Fail(int status, const QString& text) {
  ui_->ShowError(text);
  return status;
}

QString Command::LastMessage() const { return ui_->LastMessage(); }

int Command::UsageError(const QString& text) {
  Fail(UsageStatus(), text);
  Output().Err(QStringLiteral("Try 'kardivo %1 --help'.").arg(spec_.name));
  return UsageStatus();
}

int Command::LoadSetupFile(const QString& path) {
  const FileOutcome read = ReadSetupFile(path, *setup_data_);
  switch (read.status) {
    case FileStatus::Done:
      return kExitOk;
    case FileStatus::Rejected:
      return Fail(kExitSetupRejected, RejectedSetupFile(path));
    default:
      return Fail(kExitFailure, read.message);
  }
}

bool Command::SequencesFit() {
  for (const auto& [slot, name] :
       {std::pair{kTrack2PreambleSlot, "preamble"}, std::pair{kTrack2PostambleSlot, "postamble"}}) {
    // The limit is on the encoded bytes, not on the characters of the text. The preamble is
    // checked first, so when both are too long only the preamble is reported.
    const qsizetype length = EncodeSequenceText(record_texts_.SlotText(slot)).size();
    if (length > kMaxSequenceBytes) {
      Fail(kExitSequenceTooLong,
           QStringLiteral("the Track 2 %1 is %2 bytes, the reader holds %3 (%4)")
               .arg(QLatin1String(name))
               .arg(length)
               .arg(kMaxSequenceBytes)
               .arg(slot == kTrack2PreambleSlot ? PreambleTooLongMessage()
                                                : PostambleTooLongMessage()));
      return false;
    }
  }
  return true;
}
