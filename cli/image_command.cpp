#include <algorithm>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "keys/setup_record_texts.h"
#include "reader/reader_image.h"
#include "setup/program_state.h"
#include "setup/setup_files.h"

namespace {

constexpr int kBytesPerLine = 16;
constexpr int kFirstFixedSetup = 1;
constexpr int kLastFixedSetup = 11;

QByteArray Bytes(const T_reader_image& image, int from, int count) {
  return QByteArray(reinterpret_cast<const char*>(image.data()) + from, count);
}

// A line per 16 bytes, each beginning with the address of its first byte.
QString ImageAsText(const T_reader_image& image) {
  QString text;
  for (int address = 0; address < kReaderMemorySize; address += kBytesPerLine) {
    const int count = std::min(kBytesPerLine, kReaderMemorySize - address);
    text += QStringLiteral("%1: %2\n")
                .arg(address, 2, 16, QLatin1Char('0'))
                .arg(QString::fromLatin1(Bytes(image, address, count).toHex(' ')))
                .toUpper();
  }
  return text;
}

QString ImageAsJson(const T_reader_image& image) {
  const QByteArray hex = Bytes(image, 0, kReaderMemorySize).toHex().toUpper();
  return QStringLiteral(R"({"image": "%1"})").arg(QString::fromLatin1(hex));
}

// The fixed-setup number of --fixed, or nothing when it is not one.
std::optional<uint8_t> ParseFixedSetup(const QString& value) {
  bool ok = false;
  const int number = value.toInt(&ok);
  if (!ok || number < kFirstFixedSetup || number > kLastFixedSetup) return std::nullopt;
  return static_cast<uint8_t>(number);
}

bool BuildImageFromSetupRecord() {
  SetupRecordTexts texts;
  State().sequence_texts = &texts;
  const bool built = BuildReaderImage();
  State().sequence_texts = nullptr;
  return built;
}

}  // namespace

int RunImageCommand(const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Shows the 105 bytes of reader memory built from a setup file (the default setup when no "
      "file is given). Never creates or changes a file, never touches the reader."));
  parser.addPositionalArgument(QStringLiteral("FILE.stp"),
                               QStringLiteral("The setup file (optional)."),
                               QStringLiteral("[FILE.stp]"));
  parser.addOption({QStringLiteral("fixed"),
                    QStringLiteral("Build the image of fixed setup N (1 to 11) instead of the "
                                   "custom setup."),
                    QStringLiteral("N")});
  parser.addOption({QStringLiteral("json"), QStringLiteral("Print one JSON object.")});
  if (const auto stop = ParseCommandArguments(parser, args)) return *stop;
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    PrintError(QStringLiteral("kardivo image: give at most one setup file"));
    return kExitFailure;
  }
  uint8_t fixed_setup_number = 0;
  if (parser.isSet(QStringLiteral("fixed"))) {
    const auto number = ParseFixedSetup(parser.value(QStringLiteral("fixed")));
    if (!number) {
      PrintError(QStringLiteral("kardivo image: --fixed takes a fixed setup number from 1 to 11"));
      return kExitFailure;
    }
    fixed_setup_number = *number;
  }

  SetDefaultSetup();
  if (!files.isEmpty()) {
    if (const int status = LoadSetupFileForCommand(files.front()); status != kExitOk) return status;
  }
  State().fixed_setup_number = fixed_setup_number;
  if (!BuildImageFromSetupRecord()) return kExitSequenceTooLong;

  const T_reader_image& image = State().reader_image;
  PrintOut(parser.isSet(QStringLiteral("json")) ? ImageAsJson(image) : ImageAsText(image));
  return kExitOk;
}
