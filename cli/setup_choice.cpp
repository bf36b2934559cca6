/*
 * Settles which setup a command works with, and compares a reader's memory with the image of that
 * setup or with a given image. LoadSetupChoice comes first, since the fixed-setup number it keeps
 * is what CompareReaderWithImage passes on before reading. Both comparisons end in Compare, which
 * keeps the result for LastComparison and turns it into a message and an exit status.
 */
#include "cli/setup_choice.h"

#include <QRegularExpression>

#include "cli/reader_session.h"
#include "cli/terminal_ui.h"
#include "core/hex_text.h"
#include "protocol/programming.h"
#include "setup/setup_files.h"

namespace {

constexpr int kFirstFixedSetup = 1;
constexpr int kLastFixedSetup = 11;
const QString kFixed = QStringLiteral("fixed");

// Plain digits, no sign, space or leading zero.
int FixedSetupOption(const QString& value) {
  // Text that does not match gives 0, which lies below the first fixed setup and is refused by the
  // caller's range check: "07" gives 0, while "12" gives 12 and is refused for being above 11.
  static const QRegularExpression kNumber(QStringLiteral("^[1-9][0-9]?$"));
  return kNumber.match(value).hasMatch() ? value.toInt() : 0;
}

}  // namespace

SetupCommand::SetupCommand(CommandSpec spec, bool file_operand) : Command(std::move(spec)) {
  if (file_operand)
    Parser().addPositionalArgument(
        QStringLiteral("FILE.stp"),
        QStringLiteral("The setup file (the default setup without one)."),
        QStringLiteral("[FILE.stp]"));
  AddValueOption(kFixed, QStringLiteral("Fixed setup N (1 to 11) instead of the custom setup."),
                 QStringLiteral("N"));
}

int SetupCommand::LoadSetupChoice(const QStringList& files) {
  if (files.size() > 1) return UsageError(QStringLiteral("give at most one setup file"));
  if (IsSet(kFixed)) {
    const int number = FixedSetupOption(Value(kFixed));
    if (number < kFirstFixedSetup || number > kLastFixedSetup)
      return UsageError(QStringLiteral("--fixed takes a fixed setup number from 1 to 11"));
    // Stored from zero, so --fixed 3 keeps index 2 and FixedSetupNumber() gives 3 again; without
    // the option the index stays -1, which gives number 0, the custom setup.
    fixed_item_index_ = number - 1;
  }
  // The defaults go in first, so that the record holds a setup when no file is named.
  SetDefaultSetup(SetupData());
  if (!files.isEmpty()) {
    if (const int status = LoadSetupFile(files.front()); status != kExitOk) return status;
  }
  // Checked last, on the setup finally in place, and with --fixed as well.
  return SequencesFit() ? kExitOk : kExitSequenceTooLong;
}

int SetupCommand::CompareReaderWithImage(ReaderProgramming& programming) {
  // The image is built for the chosen setup, as the run that wrote it did.
  programming.SetFixedSetupNumber(FixedSetupNumber());
  const ProgrammingOutcome outcome = programming.ReadReaderMemory();
  if (!outcome.Succeeded()) return ReaderFailureStatus(*this, outcome, programming);
  return Compare(programming.ReaderImage(), programming.ReadBackBuffer());
}

// No fixed-setup number is set here, because the image is ready-made and nothing is built from the
// setup record.
int SetupCommand::CompareReaderWith(ReaderProgramming& programming, const T_reader_image& image) {
  const ProgrammingOutcome outcome = programming.ReadReaderMemory();
  if (!outcome.Succeeded()) return ReaderFailureStatus(*this, outcome, programming);
  return Compare(image, programming.ReadBackBuffer());
}

int SetupCommand::Compare(const T_reader_image& image, const T_reader_image& read) {
  // Kept before the verdict, so that LastComparison() has a value for equal and for differing
  // memories; a failed read returns before this point.
  comparison_ = CompareReaderMemories(image, read);
  if (comparison_->Same()) {
    Ui().ShowInformation(
        QStringLiteral("Read back: all %1 bytes as written.").arg(kReaderMemorySize));
    return kExitOk;
  }
  QString differences = QStringLiteral("the reader's memory differs from the image:");
  for (int address = 0; address < kReaderMemorySize; ++address) {
    if (read[address] != image[address])
      differences += QStringLiteral("\nMemory %1: written %2, read %3")
                         .arg(address)
                         .arg(HexByte(image[address]), HexByte(read[address]));
  }
  return Fail(kExitReadBackDiffers, differences);
}
