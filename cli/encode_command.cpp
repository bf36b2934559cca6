#include <QJsonObject>

#include "cli/byte_output.h"
#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "core/hex_text.h"
#include "keys/sequence_encoder.h"

namespace {

class EncodeCommand : public Command {
 public:
  EncodeCommand()
      : Command({QStringLiteral("encode"),
                 QStringLiteral("[options] [--] TEXT"),
                 QStringLiteral("the reader bytes of a sequence text"),
                 QStringLiteral("Shows the bytes the reader stores for one sequence text, read as "
                                "a slot's text is (code page 1255, at most 255 bytes). Put -- "
                                "before a text that begins with -."),
                 {kExitOk, kExitFailure, kExitSequenceTooLong},
                 QString()}) {
    Parser().addPositionalArgument(QStringLiteral("TEXT"),
                                   QStringLiteral("The sequence text, e.g. \"<Tab>a<Enter>\"."));
    AddSwitch(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
  }

 protected:
  int Execute() override {
    if (Operands().size() != 1) return UsageError(QStringLiteral("give exactly one sequence text"));
    const QByteArray bytes = EncodeSequenceText(TextOperand(Operands().front()));
    const bool fits = bytes.size() <= kMaxSequenceBytes;
    if (IsSet(QStringLiteral("json"))) {
      QJsonObject json = BytesAsJson(bytes);
      json.insert(QStringLiteral("fits"), fits);
      Output().Out(JsonLine(json));
    } else {
      Output().Out(QStringLiteral("%1\n%2 bytes").arg(HexBytes(bytes)).arg(bytes.size()));
    }
    if (fits) return kExitOk;
    return Fail(kExitSequenceTooLong,
                QStringLiteral("the sequence is %1 bytes, the reader holds %2")
                    .arg(bytes.size())
                    .arg(kMaxSequenceBytes));
  }
};

}  // namespace

std::unique_ptr<Command> MakeEncodeCommand() { return std::make_unique<EncodeCommand>(); }
