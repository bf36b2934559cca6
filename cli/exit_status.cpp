/*
 * Turns exit statuses into text at two lengths. ExitStatusHelp builds a help section from the
 * statuses it is given, with the long wording from Meaning, while ExitStatusResult gives a few
 * words for one finished run. The two switches are separate, so a new status needs an entry in
 * both.
 */
#include "cli/exit_status.h"

namespace {

// With no default case, a compiler that checks enum switches can point out a status without a
// text; a value outside the enum gives an empty string.
QString Meaning(ExitStatus status) {
  switch (status) {
    case kExitOk:
      return QStringLiteral("done");
    case kExitFailure:
      return QStringLiteral(
          "wrong arguments, a file that cannot be read or written, or output that cannot be "
          "written");
    case kExitReaderNotFound:
      return QStringLiteral("no reader attached, or this user may not open it");
    case kExitSetupRejected:
      return QStringLiteral("not a setup file of this version");
    case kExitSequenceTooLong:
      return QStringLiteral("a Track 2 sequence is over the reader's 32 bytes");
    case kExitBackupNotWritten:
      return QStringLiteral(
          "--backup: the reader's memory was read but could not be kept; nothing was written");
    case kExitReadBackDiffers:
      return QStringLiteral("the reader's memory differs from the image");
    case kExitTraceNotWritten:
      return QStringLiteral("the trace file could not be written (the run itself went well)");
    case kExitNotAllProgrammed:
      return QStringLiteral("--each: not every reader met was programmed and verified");
    case kExitNotExact:
      return QStringLiteral("no setup gives the reader's memory exactly (save it with --save)");
    case kExitTransactionFailed:
      return QStringLiteral(
          "a feature-report transaction failed: 11 CRC error, 12 verify error, 13 no reply, "
          "14 user abort, 15 send failed");
  }
  return {};
}

}  // namespace

QString ExitStatusHelp(const std::vector<ExitStatus>& statuses) {
  QString text = QStringLiteral("Exit status:\n");
  for (const ExitStatus status : statuses) {
    // A failed transaction exits with 10 plus the error number, so the help shows that range
    // instead of the bare 10.
    const QString code =
        status == kExitTransactionFailed ? QStringLiteral("11-15") : QString::number(int{status});
    // The width -5 left-aligns the code in the five columns that "11-15" fills; "0" gets four
    // spaces of padding.
    text += QStringLiteral("  %1  %2\n").arg(code, -5).arg(Meaning(status));
  }
  return text;
}

QString ExitStatusResult(int status) {
  switch (status) {
    case kExitOk:
      return QStringLiteral("done");
    case kExitReaderNotFound:
      return QStringLiteral("reader not found");
    case kExitSetupRejected:
      return QStringLiteral("setup file rejected");
    case kExitSequenceTooLong:
      return QStringLiteral("sequence too long");
    case kExitReadBackDiffers:
      return QStringLiteral("read-back differs");
    case kExitTraceNotWritten:
      return QStringLiteral("trace not written");
    case kExitNotAllProgrammed:
      return QStringLiteral("not all programmed");
    case kExitBackupNotWritten:
      return QStringLiteral("backup not written");
    case kExitNotExact:
      return QStringLiteral("not exact");
    // 12, that is 10 plus error 2, gives "transaction failed"; 1 and the bare 10 give "failed".
    default:
      return status > kExitTransactionFailed ? QStringLiteral("transaction failed")
                                             : QStringLiteral("failed");
  }
}
