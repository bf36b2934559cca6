#include "cli/setup_choice.h"

#include "cli/cli_support.h"
#include "cli/reader_session.h"
#include "setup/program_state.h"
#include "setup/setup_files.h"

namespace {

constexpr int kFirstFixedSetup = 1;
constexpr int kLastFixedSetup = 11;

QString Hex2(uint8_t value) {
  return QStringLiteral("%1").arg(uint{value}, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

void AddSetupChoiceOptions(QCommandLineParser& parser) {
  parser.addPositionalArgument(QStringLiteral("FILE.stp"),
                               QStringLiteral("The setup file (optional)."),
                               QStringLiteral("[FILE.stp]"));
  parser.addOption({QStringLiteral("fixed"),
                    QStringLiteral("Fixed setup N (1 to 11) instead of the custom setup."),
                    QStringLiteral("N")});
}

SetupChoice LoadSetupChoice(const QCommandLineParser& parser, const QString& command) {
  SetupChoice choice;
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    PrintError(QStringLiteral("kardivo %1: give at most one setup file").arg(command));
    choice.refused_status = kExitFailure;
    return choice;
  }
  if (parser.isSet(QStringLiteral("fixed"))) {
    bool ok = false;
    const int number = parser.value(QStringLiteral("fixed")).toInt(&ok);
    if (!ok || number < kFirstFixedSetup || number > kLastFixedSetup) {
      PrintError(QStringLiteral("kardivo %1: --fixed takes a fixed setup number from 1 to 11")
                     .arg(command));
      choice.refused_status = kExitFailure;
      return choice;
    }
    choice.fixed_item_index = number - 1;
  }
  SetDefaultSetup();
  if (!files.isEmpty()) choice.refused_status = LoadSetupFileForCommand(files.front());
  State().custom_mode = choice.fixed_item_index < 0 ? uint8_t{1} : uint8_t{0};
  State().fixed_setup_number = static_cast<uint8_t>(choice.fixed_item_index + 1);
  return choice;
}

int CompareReaderWithImage(ReaderProgramming& programming, const QString& command) {
  const ProgrammingOutcome outcome = programming.ReadReaderMemory();
  if (outcome != ProgrammingOutcome::Done) return ReaderFailureStatus(outcome, programming);
  const T_reader_image& image = State().reader_image;
  const T_reader_image& read = State().read_back_buffer;
  if (read == image) {
    PrintOut(QStringLiteral("Read back: all %1 bytes as written.").arg(kReaderMemorySize));
    return kExitOk;
  }
  QString differences;
  for (int address = 0; address < kReaderMemorySize; ++address) {
    if (read[address] != image[address])
      differences += QStringLiteral("Memory %1: written %2, read %3\n")
                         .arg(address)
                         .arg(Hex2(image[address]), Hex2(read[address]));
  }
  PrintError(
      QStringLiteral("kardivo %1: the reader's memory differs from the image:\n").arg(command) +
      differences);
  return kExitReadBackDiffers;
}
