/*
 * Computes the reader memory a setup would produce and prints it, with no reader involved. The
 * base class loads the chosen setup, BuildReaderImage turns it and its two Track 2 sequences into
 * bytes, and PrintMemory shows them.
 */
#include "cli/commands.h"
#include "cli/setup_choice.h"
#include "protocol/reader_image.h"
#include "setup/short_string.h"

namespace {

class ImageCommand : public SetupCommand {
 public:
  ImageCommand()
      : SetupCommand({QStringLiteral("image"),
                      QStringLiteral("[options] [FILE.stp]"),
                      QStringLiteral("the 105-byte reader image of a setup"),
                      QStringLiteral("Shows the 105 bytes of reader memory that programming with "
                                     "a setup file (the default setup when no file is given), or "
                                     "with fixed setup N, writes. Never creates or changes a "
                                     "file, never touches the reader."),
                      {kExitOk, kExitFailure, kExitSetupRejected, kExitSequenceTooLong},
                      QString()}) {
    AddSwitch(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
  }

 protected:
  int Execute() override {
    // SetupData is read only after this has succeeded; a refused setup ends the command with the
    // loader's own status.
    if (const int status = LoadSetupChoice(); status != kExitOk) return status;
    const T_setup_data& setup = SetupData();
    const BuiltReaderImage built = BuildReaderImage(
        setup, FixedSetupNumber(), ShortStrToString(setup.sequences[kTrack2PreambleSlot].text),
        ShortStrToString(setup.sequences[kTrack2PostambleSlot].text));
    // Whatever makes the build fail, the exit status is the one for a sequence that is too long;
    // the message carries the detail.
    if (!built.outcome.Succeeded()) return Fail(kExitSequenceTooLong, built.outcome.message);
    return PrintMemory(built.reader_image);
  }
};

}  // namespace

std::unique_ptr<Command> MakeImageCommand() { return std::make_unique<ImageCommand>(); }
