#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "cli/trace_file.h"
#include "device/device_list.h"
#include "device/hid_device_controller.h"
#include "protocol/programming.h"
#include "startup/device_sources.h"

class Command;
class EmulatedReader;

// What a command that talks to the reader needs: the attached devices (and any emulated readers
// of --emulate-reader) in a device list kept up to date by hotplug, the reader programming on it,
// and an optional trace file of every feature-report exchange.
class ReaderSession {
 public:
  // The programming builds its image from setup_data, the command's setup record.
  ReaderSession(SystemDevices system_devices, ProgrammingContext context,
                const T_setup_data& setup_data);
  ~ReaderSession();
  ReaderSession(const ReaderSession&) = delete;
  ReaderSession& operator=(const ReaderSession&) = delete;

  // Attaches the readers, opens the trace (when a path is given) and waits for the first scan of
  // the devices; with a device path, lists only that device. The exit status, with *error set,
  // when a fault text or the trace file is refused, or the device named is not a reader.
  int Start(const QStringList& emulate_values, const QString& trace_path,
            const QString& device_path, QString* error);

  ReaderProgramming& Programming() { return programming_; }
  // Ends the trace, once the run is over: why it could not be written in full; empty when it
  // was, or when there is none.
  QString EndTrace() { return trace_.End(); }

 private:
  bool OpenTrace(const QString& path, QString* error);

  const SystemDevices system_devices_;
  std::vector<std::unique_ptr<EmulatedReader>> readers_;
  TraceFile trace_;
  std::unique_ptr<HidDeviceController> controller_;
  DeviceList list_;
  ReaderProgramming programming_;
  QMetaObject::Connection interrupt_connection_;
};

// The exit status of a run that did not end well; tells what the run itself did not.
int ReaderFailureStatus(Command& command, const ProgrammingOutcome& outcome,
                        const ReaderProgramming& programming);
