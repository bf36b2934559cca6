/*
 * Runs the command that reads the reader's memory, decodes it and prints it as text or JSON.
 * Execute starts a ReaderSession, puts the default setup into the record the programming builds
 * from, then reads the memory through the session's ReaderProgramming. Only a successful read goes
 * on to Print and then to the optional files. Each stage returns its own exit status at once, so a
 * later stage runs only when those before it succeeded.
 */
#include <QJsonObject>

#include "cli/byte_output.h"
#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/memory_image_file.h"
#include "cli/reader_session.h"
#include "cli/setup_output.h"
#include "protocol/reader_memory_decoder.h"
#include "setup/file_replacement.h"
#include "setup/setup_files.h"

namespace {

const QString kJson = QStringLiteral("json");
const QString kSave = QStringLiteral("save");
const QString kSetup = QStringLiteral("setup");

class ReadCommand : public Command {
 public:
  // The list of exit codes tells the user what Execute can end with, so a new return path needs
  // its code here. kExitNotExact comes from SaveSetup alone, and so only with --setup.
  ReadCommand()
      : Command({QStringLiteral("read"),
                 QStringLiteral("[options]"),
                 QStringLiteral("the reader's 105 bytes and the setup they hold"),
                 QStringLiteral("Reads the 105 bytes of the USB Kardivo III's memory and shows "
                                "them with the setup they hold, as \"show\" does for a memory "
                                "image. Never asks anything: a missing reader fails at once."),
                 {kExitOk, kExitFailure, kExitReaderNotFound, kExitNotExact,
                  kExitTransactionFailed},
                 QStringLiteral("Reading")}) {
    AddSwitch(kJson, QStringLiteral("Print one JSON object: the bytes, and the setup under "
                                    "\"setup\"."));
    AddValueOption(kSave,
                   QStringLiteral("Write the 105 bytes to FILE, byte for byte, for \"program "
                                  "--image\" to write back."),
                   QStringLiteral("FILE"));
    AddValueOption(kSetup,
                   QStringLiteral("Write the setup the memory holds to FILE.stp; refused when no "
                                  "setup gives that memory exactly."),
                   QStringLiteral("FILE.stp"));
  }

 protected:
  int Execute() override {
    if (!Operands().isEmpty()) return UsageError(QStringLiteral("takes no file or other argument"));
    ReaderSession session(Context().system_devices, ReaderContext(), SetupData());
    QString error;
    // Start waits for the first scan of the devices, so the read below must come after it: before
    // the scan the device list is still empty.
    if (const int start = session.Start(EmulateValues(), QString(), DevicePath(), &error);
        start != kExitOk)
      return Fail(start, error);
    // The read builds the image first, as the utility does; the default setup always fits.
    SetDefaultSetup(SetupData());
    ReaderProgramming& programming = session.Programming();
    const ProgrammingOutcome outcome = programming.ReadReaderMemory();
    // A memory with unread bytes in it would mislead: print only a complete one.
    if (!outcome.Succeeded()) return ReaderFailureStatus(*this, outcome, programming);
    const T_reader_image& memory = programming.ReadBackBuffer();
    const DecodedReaderMemory decoded = DecodeReaderMemory(memory);
    // Printed before any file is written: when --save or --setup fails below, the bytes are
    // already on standard output and only the exit status and the error tell of the failure.
    Print(memory, decoded);
    // With both options given, the byte image is written first. A setup refused as not exact
    // therefore still leaves the image file behind, while a failed image write returns before the
    // setup is tried.
    if (IsSet(kSave) && !WriteMemoryImageFile(Value(kSave), memory, &error))
      return Fail(kExitFailure, error);
    if (IsSet(kSetup)) return SaveSetup(decoded);
    return kExitOk;
  }

 private:
  void Print(const T_reader_image& memory, const DecodedReaderMemory& decoded) {
    const QByteArray bytes = ImageBytes(memory);
    if (IsSet(kJson)) {
      // The setup goes into the same object as the bytes, so --json prints one line in all; the
      // return keeps the text form from following it.
      QJsonObject json = BytesAsJson(bytes);
      json.insert(QStringLiteral("setup"), MemoryAsJson(decoded));
      Output().Out(JsonLine(json));
      return;
    }
    Output().Out(BytesAsLines(bytes) + u'\n' + MemoryAsText(decoded));
  }

  int SaveSetup(const DecodedReaderMemory& decoded) {
    const QString path = Value(kSetup);
    // Decoding yields a setup even for memory that no setup reproduces. Writing that one would
    // lose the difference, so the file is left untouched and the reason goes into the message.
    if (!decoded.exact)
      return Fail(kExitNotExact,
                  QStringLiteral("%1 was not written: no setup gives the reader's memory exactly "
                                 "(%2); --save FILE keeps the memory byte for byte")
                      .arg(path, decoded.Reason()));
    // The file is the setup record's own bytes, sizeof decoded.setup of them, so a change to the
    // record's layout changes the file format too.
    const FileOutcome written = ReplaceFileContents(path, &decoded.setup, sizeof decoded.setup);
    if (!written.Succeeded()) return Fail(kExitFailure, written.message);
    return kExitOk;
  }
};

}  // namespace

std::unique_ptr<Command> MakeReadCommand() { return std::make_unique<ReadCommand>(); }
