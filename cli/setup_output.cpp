/*
 * Turns setup records and decoded reader memories into a JSON object or lines of text.
 * FieldsAsJson and FieldsAsText hold the part that both kinds share, and the public functions add
 * what belongs to one kind: the version for a setup, the fixed-setup number and exactness for a
 * memory. A setting added to the shared helpers therefore shows up in both outputs. Nothing is
 * printed here; the caller gets the finished value.
 */
#include "cli/setup_output.h"

#include <QJsonArray>

#include "cli/printable_text.h"
#include "setup/short_string.h"

namespace {

// Indexed by slot number: 0 to 2 are the preambles and 3 to 5 the postambles of tracks 1 to 3, so
// Track 2 has slots 1 and 4.
const char* const kSlotNames[kSequenceSlotCount] = {
    "Track 1 preamble",  "Track 2 preamble",  "Track 3 preamble",
    "Track 1 postamble", "Track 2 postamble", "Track 3 postamble"};

QString Flag(uint8_t value) { return value != 0 ? QStringLiteral("on") : QStringLiteral("off"); }

// The negative width pads the label on the right to 34 characters, so that the values line up:
// "ISO Track 1:" has 12 characters and gets 22 spaces, then one more before the value. A longer
// label would not be cut but would push its value out of the column.
void Line(QString& text, const QString& label, const QString& value) {
  text += QStringLiteral("%1 %2\n").arg(label + u':', -34).arg(value);
}

QJsonObject FieldsAsJson(const T_setup_data& setup) {
  QJsonArray slot_texts;
  // All slots go in, in slot order, so that a reader of the JSON can use the array index as the
  // slot number.
  for (const SequenceSlot& slot : setup.sequences) slot_texts.append(ShortStrToString(slot.text));
  return {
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

QString FieldsAsText(const T_setup_data& setup) {
  QString text;
  Line(text, QStringLiteral("ISO Track 1"), Flag(setup.track1));
  Line(text, QStringLiteral("ISO Track 2"), Flag(setup.track2));
  Line(text, QStringLiteral("ISO Track 3"), Flag(setup.track3));
  Line(text, QStringLiteral("AAMVA (Driver's License)"), Flag(setup.aamva));
  Line(text, QStringLiteral("Add CHECKSUM to data"), Flag(setup.checksum));
  Line(text, QStringLiteral("BF Special Checksum Mode"), Flag(setup.bf_checksum));
  Line(text, QStringLiteral("Min characters in Track 2"), QString::number(setup.min_chars));
  Line(text, QStringLiteral("Max characters in Track 2"), QString::number(setup.max_chars));
  Line(text, QStringLiteral("Send from position"), QString::number(setup.from_pos));
  Line(text, QStringLiteral("Number of characters to send"), QString::number(setup.chars_to_send));
  return text;
}

// The text goes through PrintableShortStr, unlike in the JSON, where ShortStrToString is used.
// slot must be below kSequenceSlotCount, as it indexes both arrays unchecked.
QString SlotLine(const T_setup_data& setup, int slot) {
  QString text;
  Line(text, QStringLiteral("Slot %1, %2").arg(slot).arg(QLatin1String(kSlotNames[slot])),
       PrintableShortStr(setup.sequences[slot].text));
  return text;
}

}  // namespace

QJsonObject SetupAsJson(const T_setup_data& setup) {
  QJsonObject json = FieldsAsJson(setup);
  json.insert(QStringLiteral("version_compare_length"), setup.version_compare_length);
  json.insert(QStringLiteral("version"), ShortStrToString(setup.version));
  return json;
}

QString SetupAsText(const T_setup_data& setup) {
  QString text;
  Line(text, QStringLiteral("Version"),
       QStringLiteral("%1 (compare length %2)")
           .arg(PrintableShortStr(setup.version))
           .arg(setup.version_compare_length));
  text += FieldsAsText(setup);
  for (int slot = 0; slot < kSequenceSlotCount; ++slot) text += SlotLine(setup, slot);
  return text;
}

QJsonObject MemoryAsJson(const DecodedReaderMemory& decoded) {
  QJsonObject json = FieldsAsJson(decoded.setup);
  json.insert(QStringLiteral("fixed_setup"), decoded.fixed_setup_number);
  json.insert(QStringLiteral("exact"), decoded.exact);
  // The key is absent for an exact memory, so consumers should test "exact" first.
  if (!decoded.exact) json.insert(QStringLiteral("reason"), decoded.Reason());
  return json;
}

QString MemoryAsText(const DecodedReaderMemory& decoded) {
  QString text = FieldsAsText(decoded.setup);
  // Just the two Track 2 slots are shown as text, while the JSON carries the whole slot array.
  text += SlotLine(decoded.setup, 1);
  text += SlotLine(decoded.setup, 4);
  const uint8_t fixed = decoded.fixed_setup_number;
  Line(text, QStringLiteral("Fixed setup"),
       fixed == 0 ? QStringLiteral("none (custom setup)") : QString::number(fixed));
  Line(text, QStringLiteral("Exact"),
       decoded.exact ? QStringLiteral("yes")
                     : QStringLiteral("no: ") + decoded.problems.join(QStringLiteral("; ")));
  return text;
}
