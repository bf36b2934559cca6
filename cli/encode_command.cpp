/*
 * Encodes one sequence text into the bytes the reader stores and prints them as hex or JSON. With
 * --layout, the same bytes are also turned into typed keys, compared with the us layout, and the
 * differing keys are listed. A text that is too long is still printed in full; the failure is
 * reported after the output.
 */
#include <QJsonArray>
#include <QJsonObject>

#include "cli/byte_output.h"
#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "core/hex_text.h"
#include "keys/sequence_encoder.h"
#include "typing/typed_keys.h"
#include "typing/typing_layout.h"

namespace {

const QString kLayoutOption = QStringLiteral("layout");

// Lists only the keys marked as differing, us first: a key shown as y on us and as z on the chosen
// layout gives "y → z". The result is empty when nothing differs, and the caller then leaves out
// the whole line.
QString DifferingText(const QList<TypedKey>& keys) {
  QStringList pairs;
  for (const TypedKey& key : keys)
    if (key.differs) pairs << key.us_shown + QStringLiteral(" → ") + key.shown;
  return pairs.join(QStringLiteral(", "));
}

QJsonArray DifferingJson(const QList<TypedKey>& keys) {
  QJsonArray pairs;
  for (const TypedKey& key : keys)
    if (key.differs)
      pairs.append(
          QJsonObject{{QStringLiteral("us"), key.us_shown}, {QStringLiteral("shown"), key.shown}});
  return pairs;
}

class EncodeCommand : public Command {
 public:
  EncodeCommand()
      : Command({QStringLiteral("encode"),
                 QStringLiteral("[options] [--] TEXT"),
                 QStringLiteral("the reader bytes of a sequence text"),
                 QStringLiteral("Shows the bytes the reader stores for one sequence text, read as "
                                "a slot's text is (code page 1255, at most 255 bytes), and with "
                                "--layout what those keys type on that keyboard layout of the "
                                "receiving computer. Put -- before a text that begins with -."),
                 {kExitOk, kExitFailure, kExitSequenceTooLong},
                 QString()}) {
    Parser().addPositionalArgument(QStringLiteral("TEXT"),
                                   QStringLiteral("The sequence text, e.g. \"<Tab>a<Enter>\"."));
    AddSwitch(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    AddValueOption(
        kLayoutOption,
        QStringLiteral("Also show what the keys type on the xkb keyboard layout L "
                       "(us, il, de, de(nodeadkeys), ...), marking what differs from us."),
        QStringLiteral("L"));
  }

 protected:
  int Execute() override {
    if (Operands().size() != 1) return UsageError(QStringLiteral("give exactly one sequence text"));
    const QByteArray bytes = EncodeSequenceText(TextOperand(Operands().front()));
    // The limit itself still fits; one byte more does not. The result is kept for later, so that
    // both output forms can show the bytes first.
    const bool fits = bytes.size() <= kMaxSequenceBytes;
    const bool typed = IsSet(kLayoutOption);
    // Built even without --layout, then from an empty name; its validity is therefore tested only
    // when the option was given.
    const TypingLayout layout(Value(kLayoutOption));
    if (typed && !layout.IsValid())
      return UsageError(
          QStringLiteral("no keyboard layout \"%1\" is known to xkb").arg(layout.Name()));
    QList<TypedKey> keys;
    // The us layout is the baseline that sets each key's differs mark. Without --layout, keys
    // stays empty and neither output form uses it.
    if (typed) keys = TypedKeys(bytes, layout, TypingLayout(QStringLiteral("us")));
    if (IsSet(QStringLiteral("json"))) {
      QJsonObject json = BytesAsJson(bytes);
      json.insert(QStringLiteral("fits"), fits);
      // The four layout members are present only with --layout, whereas "fits" is always there, so
      // a script can see an overlong text without looking at the exit status.
      if (typed) {
        json.insert(QStringLiteral("layout"), layout.Name());
        json.insert(QStringLiteral("types"), TypedText(keys));
        json.insert(QStringLiteral("preview"), PreviewText(keys));
        json.insert(QStringLiteral("differs"), DifferingJson(keys));
      }
      Output().Out(JsonLine(json));
    } else {
      QString text = QStringLiteral("%1\n%2 bytes").arg(HexBytes(bytes)).arg(bytes.size());
      if (typed) {
        text += QStringLiteral("\ntypes on %1: %2").arg(layout.Name(), PreviewText(keys));
        if (const QString differing = DifferingText(keys); !differing.isEmpty())
          text += QStringLiteral("\ndiffers from us: ") + differing;
      }
      Output().Out(text);
    }
    // Comes after the output, so an overlong text yields both its bytes on standard output and
    // this message on standard error, with kExitSequenceTooLong as the status.
    if (fits) return kExitOk;
    return Fail(kExitSequenceTooLong,
                QStringLiteral("the sequence is %1 bytes, the reader holds %2")
                    .arg(bytes.size())
                    .arg(kMaxSequenceBytes));
  }
};

}  // namespace

std::unique_ptr<Command> MakeEncodeCommand() { return std::make_unique<EncodeCommand>(); }
