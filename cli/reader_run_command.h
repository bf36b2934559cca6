#pragma once

#include <QJsonObject>
#include <QString>

#include "cli/setup_choice.h"

class ReaderProgramming;

// A command that writes or checks a setup on the reader (program, verify): the setup choice,
// the reader session around the transfer, and with --json one object that tells how it ended:
// {"result":"done","status":0,"message":"...","seconds":12.9}.
class ReaderRunCommand : public SetupCommand {
 public:
  explicit ReaderRunCommand(CommandSpec spec);

 protected:
  int Execute() override;
  // The transfer itself, once the reader session runs; returns the exit status.
  virtual int Transfer(ReaderProgramming& programming) = 0;
  // Where to trace every exchange; empty for no trace.
  virtual QString TracePath() const { return {}; }
  // The files the run reads what it writes from (the setup file, an image): never a trace's.
  virtual QStringList ProgrammedFiles() const { return Operands(); }
  // Fields the run adds to its JSON object.
  virtual QJsonObject RunFields() const { return {}; }

 private:
  int RunOnReader();

  QString message_;
};
