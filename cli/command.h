#pragma once

#include <QCommandLineParser>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "cli/exit_status.h"
#include "keys/setup_record_texts.h"
#include "protocol/programming.h"
#include "protocol/reader_frame.h"
#include "setup/records.h"
#include "startup/device_sources.h"

class CliOutput;
class TerminalUi;
class Waits;

// What a run of the tool works with: where its output goes, the waits of reader transactions,
// whether the system's HID devices are listed beside the emulated readers (tests leave them
// out), and the arguments handed over as links to the files they name, each with its own text.
struct CliContext {
  CliOutput& output;
  Waits& waits;
  SystemDevices system_devices = SystemDevices::Listed;
  QHash<QString, QString> link_texts = {};
};

// What a command is, for its help and the tool's list of commands.
struct CommandSpec {
  QString name;
  QString arguments;  // after "kardivo NAME" in the usage line
  QString summary;    // its line in "kardivo --help"
  QString description;
  std::vector<ExitStatus> exit_statuses;
  // Talks to the reader: takes --emulate-reader and --device PATH, and shows a progress bar with
  // this label.
  QString progress_label;
  // The "Exit status:" part of the help when the command's statuses mean other things than the
  // tool's table (diff's are diff(1)'s); empty for the table's lines of exit_statuses.
  QString exit_status_text = {};
};

// One command of the tool. A command builds its parser once, in its constructor; Run parses the
// arguments, answers --help, and reports usage errors the same way for every command.
class Command {
 public:
  explicit Command(CommandSpec spec);
  virtual ~Command();
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  const CommandSpec& Spec() const { return spec_; }
  // args[0] is the command's name, the rest its arguments. Returns the exit status.
  int Run(const QStringList& args, CliContext& context);
  QString HelpText() const;

  // "kardivo NAME: text" on standard error, told through the command's user; returns the status.
  int Fail(int status, const QString& text);
  // What the command last told the user: its outcome in JSON outputs.
  QString LastMessage() const;
  // The status when standard output could not be written and the command ended with status.
  virtual int OutputFailedStatus(int status) const {
    return status == kExitOk ? kExitFailure : status;
  }

 protected:
  virtual int Execute() = 0;

  QCommandLineParser& Parser() { return parser_; }
  void AddSwitch(const QString& name, const QString& description);
  void AddValueOption(const QString& name, const QString& description, const QString& value);
  bool IsSet(const QString& option) const { return parser_.isSet(option); }
  QString Value(const QString& option) const { return parser_.value(option); }
  QStringList Operands() const { return parser_.positionalArguments(); }
  // An operand that is text, not a file name: as typed, even when it also names a file.
  QString TextOperand(const QString& operand) const;
  // The values of --emulate-reader, one emulated reader each.
  const QStringList& EmulateValues() const { return emulate_values_; }
  // The reader --device names; empty when any reader will do.
  QString DevicePath() const;

  CliContext& Context() { return *context_; }
  CliOutput& Output();
  TerminalUi& Ui() { return *ui_; }
  // What a run on the reader uses: this command's user, the tool's waits and the setup record's
  // sequence texts.
  ProgrammingContext ReaderContext();
  // The command's setup record.
  T_setup_data& SetupData() { return *setup_data_; }

  // As Fail, with a hint to --help; returns UsageStatus().
  int UsageError(const QString& text);
  // The status of a wrong command line.
  virtual int UsageStatus() const { return kExitFailure; }
  // Loads a setup file into the command's setup record, or tells why not and returns the status.
  int LoadSetupFile(const QString& path);
  // Whether the Track 2 sequences of the command's setup record fit the reader, or tells which does
  // not.
  bool SequencesFit();
  // Prints reader memory as lines of bytes, or as one JSON object with --json; returns kExitOk.
  int PrintMemory(const T_reader_image& memory);

 private:
  const CommandSpec spec_;
  QCommandLineParser parser_;
  QStringList emulate_values_;
  CliContext* context_ = nullptr;
  TerminalUi* ui_ = nullptr;
  std::unique_ptr<T_setup_data> setup_data_ = std::make_unique<T_setup_data>();
  const SetupRecordTexts record_texts_{*setup_data_};
};

// The commands of the tool, in the order "kardivo --help" lists them.
std::vector<std::unique_ptr<Command>> MakeCommands();
