/*
 * Implements "show", which prints what one file holds, either a setup or a reader memory image.
 * Execute first asks whether the file is a memory image and, if so, leaves the rest to ShowMemory;
 * otherwise the file is loaded into the command's setup record and printed from there. Both paths
 * choose between JSON and text by the same switch and take their content from the setup output
 * functions.
 */
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/byte_output.h"
#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/memory_image_file.h"
#include "cli/setup_output.h"
#include "protocol/reader_memory_decoder.h"

namespace {

// Derives from Command directly and not from SetupCommand, so it has no --fixed option and no
// default setup in place of a missing file.
class ShowCommand : public Command {
 public:
  ShowCommand()
      : Command({QStringLiteral("show"),
                 QStringLiteral("[options] FILE.stp|FILE.bin"),
                 QStringLiteral("the settings of a setup file or a reader memory image"),
                 QStringLiteral("Shows the settings of a setup file; control characters and "
                                "other bytes that do not print, in the texts and the version, are "
                                "shown as \\xHH. A file of exactly 105 bytes is a reader memory "
                                "image (as \"read --save\" writes it): its setup is shown with the "
                                "Track 2 preamble and postamble, the fixed-setup number, and whether "
                                "a setup gives that memory exactly, or why not. Never creates or "
                                "changes a file."),
                 {kExitOk, kExitFailure, kExitSetupRejected},
                 QString()}) {
    Parser().addPositionalArgument(QStringLiteral("FILE"),
                                   QStringLiteral("The setup file, or a reader memory image."));
    AddSwitch(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
  }

 protected:
  int Execute() override {
    if (Operands().size() != 1) return UsageError(QStringLiteral("give exactly one setup file"));
    // Must come before the load, or an image would be read as a setup file. The image path leaves
    // the setup record alone and works on its own decoded copy.
    if (IsMemoryImageFile(Operands().front())) return ShowMemory(Operands().front());
    // The load's own status is passed on, so a refused setup keeps its exit code.
    if (const int status = LoadSetupFile(Operands().front()); status != kExitOk) return status;
    const T_setup_data& setup = SetupData();
    if (IsSet(QStringLiteral("json")))
      Output().Out(
          QString::fromUtf8(QJsonDocument(SetupAsJson(setup)).toJson(QJsonDocument::Compact)));
    else
      Output().Out(SetupAsText(setup));
    return kExitOk;
  }

 private:
  int ShowMemory(const QString& path) {
    T_reader_image memory{};
    // The error string lives through the whole if statement, so it can still be used in the
    // return.
    if (QString error; !ReadMemoryImageFile(path, memory, &error)) return Fail(kExitFailure, error);
    const DecodedReaderMemory decoded = DecodeReaderMemory(memory);
    Output().Out(IsSet(QStringLiteral("json")) ? JsonLine(MemoryAsJson(decoded))
                                               : MemoryAsText(decoded));
    // An image that no setup gives exactly is still a success here: the output says so, and the
    // exit status does not.
    return kExitOk;
  }
};

}  // namespace

std::unique_ptr<Command> MakeShowCommand() { return std::make_unique<ShowCommand>(); }
