/*
 * Turns two operands into reader memory images, compares them and prints the differences as text
 * or JSON. Setup files and fixed setups are built into an image through the command's one setup
 * record, a saved memory is read directly, and the attached reader is read through a
 * ReaderSession. As the record is shared, it is set to defaults before each use, and one side's
 * image is finished before the next side begins. The helpers tell the user what failed and return
 * the tool's statuses, which Execute turns into diff's own 2.
 */
#include <QRegularExpression>
#include <array>

#include "cli/byte_output.h"
#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/comparison_output.h"
#include "cli/memory_image_file.h"
#include "cli/reader_session.h"
#include "protocol/reader_image.h"
#include "protocol/reader_memory_comparison.h"
#include "protocol/reader_memory_decoder.h"
#include "setup/file_identity.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"

namespace {

const QString kJson = QStringLiteral("json");
const QString kTrace = QStringLiteral("trace");
const QString kReaderSide = QStringLiteral("reader");

// diff(1)'s statuses, in place of the tool's table.
constexpr int kDiffSame = 0;
constexpr int kDiffDiffers = 1;
constexpr int kDiffTrouble = 2;

// The fixed-setup number of a "fixed:N" side, 0 when it is not one; -1 for a bad number.
int FixedSide(const QString& side) {
  static const QRegularExpression kFixed(QStringLiteral("^fixed:(.*)$"));
  static const QRegularExpression kNumber(QStringLiteral("^[1-9][0-9]?$"));
  const QRegularExpressionMatch fixed = kFixed.match(side);
  if (!fixed.hasMatch()) return 0;
  const QString number = fixed.captured(1);
  // The pattern turns away an empty number, leading zeros and three or more digits before toInt is
  // used. fixed:7 gives 7, while fixed:0 and fixed:07 give -1, which leaves 0 free to mean "not a
  // fixed setup". fixed:42 passes the pattern but is above the last number, so it gives -1 too.
  if (!kNumber.match(number).hasMatch() || number.toInt() > kLastFixedSetupNumber) return -1;
  return number.toInt();
}

// Leaves exit_statuses empty and fills exit_status_text instead, because 1 and 2 mean other things
// here than in the tool's table.
class DiffCommand : public Command {
 public:
  DiffCommand()
      : Command({QStringLiteral("diff"),
                 QStringLiteral("[options] A B"),
                 QStringLiteral("what two setups, memories or readers program differently"),
                 QStringLiteral(
                     "Compares the 105 bytes that two sides program, and names the setup's "
                     "fields that differ, then the memory addresses. A side is a setup file "
                     "(FILE.stp), a saved reader memory (a 105-byte file), fixed:N for fixed "
                     "setup N, or \"reader\" for the attached reader, which is only read. Name a "
                     "file called reader as ./reader."),
                 {},
                 QStringLiteral("Reading"),
                 QStringLiteral("Exit status (as diff's):\n"
                                "  0      both sides program the same 105 bytes\n"
                                "  1      they differ\n"
                                "  2      trouble: a wrong command line, a side that cannot be "
                                "read, no reader, a failed read\n")}) {
    Parser().addPositionalArgument(QStringLiteral("A"), QStringLiteral("The first side."));
    Parser().addPositionalArgument(QStringLiteral("B"), QStringLiteral("The second side."));
    AddSwitch(kJson, QStringLiteral("Print one JSON object: \"same\", the differing \"fields\" "
                                    "and \"addresses\", each with its values under \"a\" and "
                                    "\"b\"."));
    AddValueOption(kTrace,
                   QStringLiteral("Write each feature report of the reader's read to FILE."),
                   QStringLiteral("FILE"));
  }

  // The base version changes only kExitOk, so a run that found differences but could not print
  // them would still end with 1, as if its output had arrived.
  int OutputFailedStatus(int /*status*/) const override { return kDiffTrouble; }

 protected:
  // UsageError returns this, so a wrong command line ends with 2 and cannot be taken for "they
  // differ".
  int UsageStatus() const override { return kDiffTrouble; }

  int Execute() override {
    const QStringList sides = Operands();
    if (sides.size() != 2)
      return UsageError(QStringLiteral("give two sides: FILE.stp, FILE.bin, fixed:N or reader"));
    if (IsSet(kTrace) && !sides.contains(kReaderSide))
      return UsageError(QStringLiteral("--trace goes with a reader side"));
    // The trace replaces its file at the end: never one of the files being compared.
    for (const QString& side : sides) {
      if (side != kReaderSide && IsSet(kTrace) && SameFile(Value(kTrace), side))
        return Fail(kDiffTrouble, QStringLiteral("the trace file %1 is %2, a side of this "
                                                 "comparison: it is left as it is")
                                      .arg(Value(kTrace), side));
    }
    // Files and fixed setups are checked before the reader is asked; the reader is read once.
    std::array<T_reader_image, 2> images{};
    for (int side = 0; side < 2; ++side) {
      // The status of SideImage is dropped on purpose: the reason has been told, and passing on a
      // value such as kExitSequenceTooLong would break the 0, 1, 2 scheme.
      if (sides[side] != kReaderSide && SideImage(sides[side], images[side]) != kExitOk)
        return kDiffTrouble;
    }
    if (sides.contains(kReaderSide)) {
      T_reader_image reader{};
      if (ReadReader(reader) != kExitOk) return kDiffTrouble;
      // When both operands are "reader", both images come from this single read.
      for (int side = 0; side < 2; ++side) {
        if (sides[side] == kReaderSide) images[side] = reader;
      }
    }
    const ReaderMemoryComparison comparison = CompareReaderMemories(images[0], images[1]);
    Print(sides, comparison);
    return comparison.Same() ? kDiffSame : kDiffDiffers;
  }

 private:
  // Reads the reader into memory; the tool's status of a failure, which has been told.
  int ReadReader(T_reader_image& memory) {
    // An earlier file side may have left its values in the record, so it is reset before the
    // session gets it. The images already built are separate values and keep their contents.
    SetDefaultSetup(SetupData());
    ReaderSession session(Context().system_devices, ReaderContext(), SetupData());
    QString error;
    if (const int start = session.Start(EmulateValues(), Value(kTrace), DevicePath(), &error);
        start != kExitOk)
      return Fail(start, error);
    ReaderProgramming& programming = session.Programming();
    const ProgrammingOutcome outcome = programming.ReadReaderMemory();
    // The trace is ended before the outcome is examined, so this also happens after a failed read.
    // When both the read and the trace fail, the read's failure is the one reported.
    const QString trace_error = session.EndTrace();
    if (!outcome.Succeeded()) return ReaderFailureStatus(*this, outcome, programming);
    if (!trace_error.isEmpty()) return Fail(kExitTraceNotWritten, trace_error);
    memory = programming.ReadBackBuffer();
    return kExitOk;
  }

  // The image a file or fixed setup programs; the tool's status of a refusal, which has been told.
  int SideImage(const QString& side, T_reader_image& image) {
    const int fixed = FixedSide(side);
    if (fixed < 0)
      return UsageError(QStringLiteral("%1: a fixed setup number is 1 to 11").arg(side));
    QString error;
    // A saved memory is already an image, so it bypasses the setup record and the sequence check.
    // This test comes first because whatever is left with fixed at 0 is loaded as a setup file.
    if (fixed == 0 && IsMemoryImageFile(side))
      return ReadMemoryImageFile(side, image, &error) ? kExitOk : Fail(kExitFailure, error);
    // Without this reset, values from side A's setup file could carry over into side B. For a
    // fixed setup the defaults are also the whole record that goes into the image.
    SetDefaultSetup(SetupData());
    if (fixed == 0) {
      if (const int status = LoadSetupFile(side); status != kExitOk) return status;
      // The check needs the loaded record, and it must pass before the sequence texts are built
      // into an image.
      if (!SequencesFit()) return kExitSequenceTooLong;
    }
    const T_setup_data& setup = SetupData();
    // A setup file passes 0 as the fixed number, fixed:7 passes 7. FixedSide lets through at most
    // two digits, so the cast to uint8_t loses nothing.
    image = BuildReaderImage(setup, static_cast<uint8_t>(fixed),
                             ShortStrToString(setup.sequences[kTrack2PreambleSlot].text),
                             ShortStrToString(setup.sequences[kTrack2PostambleSlot].text))
                .reader_image;
    return kExitOk;
  }

  void Print(const QStringList& sides, const ReaderMemoryComparison& comparison) {
    if (IsSet(kJson)) {
      // "a" and "b" occur at two levels: within an entry of "fields" or "addresses" they hold that
      // side's value, here at the top they hold the operand as typed.
      QJsonObject json = ComparisonAsJson(comparison, QStringLiteral("a"), QStringLiteral("b"));
      json.insert(QStringLiteral("a"), TextOperand(sides[0]));
      json.insert(QStringLiteral("b"), TextOperand(sides[1]));
      Output().Out(JsonLine(json));
      return;
    }
    if (comparison.Same()) {
      Output().Out(QStringLiteral("%1 and %2 program the same %3 bytes")
                       .arg(TextOperand(sides[0]), TextOperand(sides[1]))
                       .arg(kReaderMemorySize));
      return;
    }
    Output().Out(QStringLiteral("%1 | %2\n").arg(TextOperand(sides[0]), TextOperand(sides[1])) +
                 ComparisonAsText(comparison));
  }
};

}  // namespace

std::unique_ptr<Command> MakeDiffCommand() { return std::make_unique<DiffCommand>(); }
