#pragma once

#include <QByteArray>
#include <QStringList>

#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/kardivo.h"
#include "tests/support/cli_run.h"
#include "tests/support/recording_waits.h"

// What the tool prints, kept in memory.
class CapturedOutput : public CliOutput {
 public:
  bool ErrIsTerminal() const override { return false; }
  QByteArray out;
  QByteArray err;

 protected:
  void WriteOut(const QByteArray& bytes) override { out += bytes; }
  void WriteErr(const QByteArray& bytes) override { err += bytes; }
};

// One run of the tool in this process: none of the system's devices, only the emulated readers
// of --emulate-reader, and waits that return at once, their lengths written into *waits.
inline CliRun KardivoHere(const QStringList& args, QStringList* waits = nullptr) {
  QStringList ignored;
  RecordingWaits recording(waits != nullptr ? *waits : ignored);
  CapturedOutput output;
  CliContext context{output, recording, SystemDevices::Ignored};
  const int status = RunKardivo(args, context);
  return {status, output.out.toStdString(), output.err.toStdString()};
}
