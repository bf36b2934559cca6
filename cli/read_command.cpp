#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/progress_terminal_ui.h"
#include "cli/reader_session.h"
#include "keys/setup_record_texts.h"
#include "reader/emulate_option.h"
#include "setup/program_state.h"
#include "setup/setup_files.h"

namespace {

constexpr int kBytesPerLine = 16;

QByteArray Bytes(const T_reader_image& memory) {
  return QByteArray(reinterpret_cast<const char*>(memory.data()), kReaderMemorySize);
}

// A line per 16 bytes, each beginning with the address of its first byte.
QString MemoryAsText(const T_reader_image& memory) {
  const QByteArray bytes = Bytes(memory);
  QString text;
  for (int address = 0; address < kReaderMemorySize; address += kBytesPerLine) {
    const int count = std::min(kBytesPerLine, kReaderMemorySize - address);
    text += QStringLiteral("%1: %2\n")
                .arg(address, 2, 16, QLatin1Char('0'))
                .arg(QString::fromLatin1(bytes.mid(address, count).toHex(' ')))
                .toUpper();
  }
  return text;
}

QString MemoryAsJson(const T_reader_image& memory) {
  const QJsonObject object{
      {"memory", QString::fromLatin1(Bytes(memory).toHex().toUpper())},
  };
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace

int RunReadCommand(const QStringList& args) {
  QStringList rest = args;
  const QStringList emulate_values = TakeEmulateReaderOptions(rest);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Reads the 105 bytes of the USB Kardivo III's memory. Never asks anything: "
                     "a missing reader fails at once."));
  parser.addOption({QStringLiteral("json"), QStringLiteral("Print one JSON object.")});
  AddEmulateReaderOption(parser);
  if (const auto stop = ParseCommandArguments(parser, rest)) return *stop;
  if (!parser.positionalArguments().isEmpty()) {
    PrintError(QStringLiteral("kardivo read: takes no file or other argument"));
    return kExitFailure;
  }

  ReaderSession session;
  QString error;
  if (!session.Start(emulate_values, QString(), &error)) {
    PrintError(QStringLiteral("kardivo read: %1").arg(error));
    return kExitFailure;
  }
  // The read builds the image first, as the utility does; the default setup always fits.
  SetDefaultSetup();
  SetupRecordTexts texts;
  State().sequence_texts = &texts;
  ProgressTerminalUi ui(QStringLiteral("Reading"));
  ReaderProgramming& programming = session.Programming();
  const ProgrammingOutcome outcome = programming.ReadReaderMemory();
  State().sequence_texts = nullptr;
  // A memory with unread bytes in it would mislead: print only a complete one.
  if (outcome != ProgrammingOutcome::Done) return ReaderFailureStatus(outcome, programming);
  const T_reader_image& memory = State().read_back_buffer;
  PrintOut(parser.isSet(QStringLiteral("json")) ? MemoryAsJson(memory) : MemoryAsText(memory));
  return kExitOk;
}
