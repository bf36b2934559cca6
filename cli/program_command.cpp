#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/progress_terminal_ui.h"
#include "cli/reader_session.h"
#include "keys/setup_record_texts.h"
#include "reader/emulate_option.h"
#include "setup/program_state.h"
#include "setup/setup_files.h"

namespace {

constexpr int kFirstFixedSetup = 1;
constexpr int kLastFixedSetup = 11;

QString Hex2(uint8_t value) {
  return QStringLiteral("%1").arg(uint{value}, 2, 16, QLatin1Char('0')).toUpper();
}

// Reads the reader's memory back and compares it with the image just written.
int VerifyReader(ReaderProgramming& programming) {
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
  PrintError(QStringLiteral("kardivo program: the reader's memory differs from the image:\n") +
             differences);
  return kExitReadBackDiffers;
}

}  // namespace

int RunProgramCommand(const QStringList& args) {
  QStringList rest = args;
  const QStringList emulate_values = TakeEmulateReaderOptions(rest);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Programs the USB Kardivo III with a setup file (the default setup when no file is given), "
      "or with fixed setup N. Never asks anything: a missing reader fails at once."));
  parser.addPositionalArgument(QStringLiteral("FILE.stp"),
                               QStringLiteral("The setup file (optional)."),
                               QStringLiteral("[FILE.stp]"));
  parser.addOption({QStringLiteral("fixed"),
                    QStringLiteral("Write fixed setup N (1 to 11) instead of the custom setup."),
                    QStringLiteral("N")});
  parser.addOption({QStringLiteral("verify"),
                    QStringLiteral("Read the 105 bytes back afterwards and compare them.")});
  parser.addOption({QStringLiteral("trace"),
                    QStringLiteral("Write each feature report sent (set) and read (get) to FILE."),
                    QStringLiteral("FILE")});
  AddEmulateReaderOption(parser);
  if (const auto stop = ParseCommandArguments(parser, rest)) return *stop;
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    PrintError(QStringLiteral("kardivo program: give at most one setup file"));
    return kExitFailure;
  }
  int setup_item_index = -1;
  if (parser.isSet(QStringLiteral("fixed"))) {
    bool ok = false;
    const int number = parser.value(QStringLiteral("fixed")).toInt(&ok);
    if (!ok || number < kFirstFixedSetup || number > kLastFixedSetup) {
      PrintError(
          QStringLiteral("kardivo program: --fixed takes a fixed setup number from 1 to 11"));
      return kExitFailure;
    }
    setup_item_index = number - 1;
  }

  SetDefaultSetup();
  if (!files.isEmpty()) {
    if (const int status = LoadSetupFileForCommand(files.front()); status != kExitOk) return status;
  }
  State().custom_mode = setup_item_index < 0 ? uint8_t{1} : uint8_t{0};

  ReaderSession session;
  QString error;
  if (!session.Start(emulate_values, parser.value(QStringLiteral("trace")), &error)) {
    PrintError(QStringLiteral("kardivo program: %1").arg(error));
    return kExitFailure;
  }
  SetupRecordTexts texts;
  State().sequence_texts = &texts;
  ProgressTerminalUi ui(QStringLiteral("Programming"));
  ReaderProgramming& programming = session.Programming();
  const ProgrammingOutcome outcome = programming.ProgramButton(setup_item_index);
  const int status = outcome == ProgrammingOutcome::Done && parser.isSet(QStringLiteral("verify"))
                         ? VerifyReader(programming)
                         : ReaderFailureStatus(outcome, programming);
  State().sequence_texts = nullptr;
  return status;
}
