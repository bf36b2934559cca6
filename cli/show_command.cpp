#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/printable_text.h"
#include "setup/short_string.h"

namespace {

QJsonObject SetupAsJson(const T_setup_data& setup) {
  QJsonArray slot_texts;
  for (const SequenceSlot& slot : setup.sequences) slot_texts.append(ShortStrToString(slot.text));
  return {
      {"version_compare_length", setup.version_compare_length},
      {"version", ShortStrToString(setup.version)},
      {"track1", setup.track1 != 0},
      {"track2", setup.track2 != 0},
      {"track3", setup.track3 != 0},
      {"aamva", setup.aamva != 0},
      {"checksum", setup.checksum != 0},
      {"bf_checksum", setup.bf_checksum != 0},
      {"min_chars", setup.min_chars},
      {"max_chars", setup.max_chars},
      {"from_pos", setup.from_pos},
      {"chars_to_send", setup.chars_to_send},
      {"slots", slot_texts},
  };
}

QString SetupAsText(const T_setup_data& setup) {
  const auto flag = [](uint8_t value) {
    return value != 0 ? QStringLiteral("on") : QStringLiteral("off");
  };
  static const char* const kSlotNames[kSequenceSlotCount] = {
      "Track 1 preamble",  "Track 2 preamble",  "Track 3 preamble",
      "Track 1 postamble", "Track 2 postamble", "Track 3 postamble"};
  QString text;
  const auto line = [&text](const QString& label, const QString& value) {
    text += QStringLiteral("%1 %2\n").arg(label + u':', -34).arg(value);
  };
  line(QStringLiteral("Version"), QStringLiteral("%1 (compare length %2)")
                                      .arg(PrintableShortStr(setup.version))
                                      .arg(setup.version_compare_length));
  line(QStringLiteral("ISO Track 1"), flag(setup.track1));
  line(QStringLiteral("ISO Track 2"), flag(setup.track2));
  line(QStringLiteral("ISO Track 3"), flag(setup.track3));
  line(QStringLiteral("AAMVA (Driver's License)"), flag(setup.aamva));
  line(QStringLiteral("Add CHECKSUM to data"), flag(setup.checksum));
  line(QStringLiteral("BF Special Checksum Mode"), flag(setup.bf_checksum));
  line(QStringLiteral("Min characters in Track 2"), QString::number(setup.min_chars));
  line(QStringLiteral("Max characters in Track 2"), QString::number(setup.max_chars));
  line(QStringLiteral("Send from position"), QString::number(setup.from_pos));
  line(QStringLiteral("Number of characters to send"), QString::number(setup.chars_to_send));
  for (int slot = 0; slot < kSequenceSlotCount; ++slot)
    line(QStringLiteral("Slot %1, %2").arg(slot).arg(QLatin1String(kSlotNames[slot])),
         PrintableShortStr(setup.sequences[slot].text));
  return text;
}

class ShowCommand : public Command {
 public:
  ShowCommand()
      : Command({QStringLiteral("show"),
                 QStringLiteral("[options] FILE.stp"),
                 QStringLiteral("the settings of a setup file"),
                 QStringLiteral("Shows the settings of a setup file; control characters and "
                                "other bytes that do not print, in the texts and the version, are "
                                "shown as \\xHH. Never creates or changes a file."),
                 {kExitOk, kExitFailure, kExitSetupRejected},
                 QString()}) {
    Parser().addPositionalArgument(QStringLiteral("FILE.stp"), QStringLiteral("The setup file."));
    AddSwitch(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
  }

 protected:
  int Execute() override {
    if (Operands().size() != 1) return UsageError(QStringLiteral("give exactly one setup file"));
    if (const int status = LoadSetupFile(Operands().front()); status != kExitOk) return status;
    const T_setup_data& setup = SetupData();
    if (IsSet(QStringLiteral("json")))
      Output().Out(
          QString::fromUtf8(QJsonDocument(SetupAsJson(setup)).toJson(QJsonDocument::Compact)));
    else
      Output().Out(SetupAsText(setup));
    return kExitOk;
  }
};

}  // namespace

std::unique_ptr<Command> MakeShowCommand() { return std::make_unique<ShowCommand>(); }
