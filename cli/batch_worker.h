#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "device/hid_device_info.h"

class QObject;
class QProcess;

// One reader's run in a batch, as `kardivo program --each` and the window's batch both run it: a
// worker process of this tool per reader, what it prints, and the log line it leaves.

// The worker's arguments: "program --verify --json [--backup DIR] [--progress] --device PATH" and
// the setup's. An emulated reader lives in one process, so the worker makes its own with the
// faults of emulate_values[N - 1] for "emulated:N".
QStringList BatchWorkerArguments(const HidDeviceInfo& device, const QStringList& setup_args,
                                 const QStringList& emulate_values, const QString& backup_folder,
                                 bool progress_lines);

// The arguments of a read-only worker of `kardivo audit --each`: "verify --json --device PATH" and
// the setup's; it sends the reader no write.
QStringList AuditWorkerArguments(const HidDeviceInfo& device, const QStringList& setup_args,
                                 const QStringList& emulate_values);

// A worker's process, not started yet: it reads from and reports errors to null_device, and ends
// with the batch.
QProcess* NewBatchWorker(QObject* parent, int null_device);

// Why a worker could not be started now for lack of descriptors (the system's reason, "Too many
// open files"); empty when there are enough. Qt's own report of that failure names another
// error.
QString WorkerDescriptorShortage(int null_device);

// How the worker's run ended: its last JSON line when it ended as that line says; otherwise a
// failure that tells why. output is all the worker printed.
QJsonObject BatchWorkerOutcome(const QProcess& process, const QByteArray& output,
                               const QString& start_error);

// Whether an outcome line is one of the progress lines of --progress; then *position and *of.
bool BatchProgressLine(const QByteArray& line, int* position, int* of);

// The log's line for a reader's run: time, device, physical path, serial, result, status,
// message, seconds and the setup's fields; with backups, the backup file and the SHA-256 of the
// memory it kept (empty when the worker kept none).
QJsonObject BatchLogEntry(const HidDeviceInfo& device, const QJsonObject& outcome, double seconds,
                          const QJsonObject& setup_fields, bool backups);

// The log's line for a reader's audit: as BatchLogEntry's, the result "matches" or "differs" with
// the differing "fields" and "addresses" (the setup's values under "expected", the reader's under
// "reader") and their names as the message; a failed read keeps its own result.
QJsonObject AuditLogEntry(const HidDeviceInfo& device, const QJsonObject& outcome, double seconds,
                          const QJsonObject& setup_fields);

// The kernel's HID_PHYS (USB physical path) and HID_UNIQ (serial) of a hidraw node, as
// "physical_path" and "serial"; empty for other devices.
QJsonObject PhysicalIdentity(const QString& path);

// Opens the log for appending whole lines (setup/line_log.h); -1 with *error set when it cannot
// be written.
int OpenBatchLog(const QString& path, QString* error);
// Appends the entry as one line, whole or not at all; empty, or why it was not written.
QString AppendBatchLogLine(int log, const QJsonObject& entry);
