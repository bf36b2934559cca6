#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "reader/device_list.h"
#include "reader/programming.h"

class EmulatedReader;
class HidDeviceController;

// What a command that talks to the reader needs: the attached devices (and any emulated readers
// of --emulate-reader) in a device list kept up to date by hotplug, the reader programming on it,
// and an optional trace file of every feature-report exchange.
class ReaderSession {
 public:
  ReaderSession();
  ~ReaderSession();
  ReaderSession(const ReaderSession&) = delete;
  ReaderSession& operator=(const ReaderSession&) = delete;

  // Attaches the readers, opens the trace (when a path is given) and waits for the first scan of
  // the devices. False, with *error set, when a fault text or the trace file is refused.
  bool Start(const QStringList& emulate_values, const QString& trace_path, QString* error);

  ReaderProgramming& Programming() { return programming_; }

 private:
  void Trace(const QString& line);

  std::vector<std::unique_ptr<EmulatedReader>> readers_;
  QFile trace_;
  std::unique_ptr<HidDeviceController> controller_;
  DeviceList list_;
  // The command has put the setup into the record already: there is no window to copy.
  ReaderProgramming programming_{list_, [] {}};
};

// The exit status and message of a run that did not end well.
int ReaderFailureStatus(ProgrammingOutcome outcome, const ReaderProgramming& programming);
