#pragma once

#include <QString>
#include <vector>

// Exit statuses of the command-line tool; one condition has the same status in every command.
enum ExitStatus : int {
  kExitOk = 0,
  kExitFailure = 1,
  kExitReaderNotFound = 2,
  kExitSetupRejected = 3,
  kExitSequenceTooLong = 4,
  kExitBackupNotWritten = 5,
  kExitReadBackDiffers = 6,
  kExitTraceNotWritten = 7,
  kExitNotAllProgrammed = 8,
  kExitNotExact = 9,
  kExitTransactionFailed = 10,  // plus last_usb_error: 11 to 15
};

// The "Exit status:" part of a command's help, one line per status.
QString ExitStatusHelp(const std::vector<ExitStatus>& statuses);

// A word or two for the status, for JSON outputs: "done", "reader not found", ...
QString ExitStatusResult(int status);
