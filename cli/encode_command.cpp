#include "cli/cli_support.h"
#include "cli/commands.h"
#include "keys/sequence_encoder.h"

namespace {

QString HexPairs(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

}  // namespace

int RunEncodeCommand(const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Shows the bytes the reader stores for one sequence text, read as a slot's text is (code "
      "page 1255, at most 255 bytes). Put -- before a text that begins with -."));
  parser.addPositionalArgument(QStringLiteral("TEXT"),
                               QStringLiteral("The sequence text, e.g. \"<Tab>a<Enter>\"."));
  parser.addOption({QStringLiteral("json"), QStringLiteral("Print one JSON object.")});
  if (const auto stop = ParseCommandArguments(parser, args)) return *stop;
  if (parser.positionalArguments().size() != 1) {
    PrintError(QStringLiteral("kardivo encode: give exactly one sequence text"));
    return kExitFailure;
  }
  const QByteArray bytes = EncodeSequenceText(parser.positionalArguments().front());
  const bool fits = bytes.size() <= kMaxSequenceBytes;
  if (parser.isSet(QStringLiteral("json"))) {
    PrintOut(QStringLiteral(R"({"hex": "%1", "length": %2, "fits": %3})")
                 .arg(HexPairs(bytes))
                 .arg(bytes.size())
                 .arg(fits ? QStringLiteral("true") : QStringLiteral("false")));
  } else {
    const QString limit =
        fits ? QString() : QStringLiteral(", over the reader's limit of %1").arg(kMaxSequenceBytes);
    PrintOut(QStringLiteral("%1\n%2 bytes%3").arg(HexPairs(bytes)).arg(bytes.size()).arg(limit));
  }
  return kExitOk;
}
