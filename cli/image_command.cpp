#include "cli/commands.h"
#include "cli/setup_choice.h"
#include "keys/setup_record_texts.h"
#include "protocol/reader_image.h"
#include "setup/program_state.h"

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
    if (const int status = LoadSetupChoice(); status != kExitOk) return status;
    if (const SequenceOutcome built = BuildReaderImage(SetupRecordTexts()); !built.Succeeded())
      return Fail(kExitSequenceTooLong, built.message);
    return PrintMemory(State().reader_image);
  }
};

}  // namespace

std::unique_ptr<Command> MakeImageCommand() { return std::make_unique<ImageCommand>(); }
