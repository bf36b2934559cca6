/*
 * Finds how two reader memories differ, first byte by byte and then as the setup fields a user
 * knows. The byte comparison decides whether they are the same; only when it finds a difference
 * are both memories decoded and their fields compared through one table. That table fixes the
 * order of the reported fields, and so the order of the names in the summary. A new field needs
 * only a new entry there.
 */
#include "protocol/reader_memory_comparison.h"

#include <QCoreApplication>
#include <QStringList>
#include <functional>

#include "protocol/reader_memory_decoder.h"

namespace {

QString Flag(uint8_t value) {
  return value != 0 ? QCoreApplication::translate("ReaderMemory", "on")
                    : QCoreApplication::translate("ReaderMemory", "off");
}

// The byte is promoted to int, so it is shown as a decimal number and not as a character.
QString Number(uint8_t value) { return QString::number(value); }

QString FixedSetup(uint8_t number) {
  return number == 0 ? QCoreApplication::translate("ReaderMemory", "none (custom setup)")
                     : QString::number(number);
}

// One field: its key, its plain name and its value in a decoded memory.
struct Field {
  const char* key;
  // Source text only; it is translated when a difference is reported.
  const char* name;
  // Gives the value as the text the user sees, which is also what gets compared.
  std::function<QString(const DecodedReaderMemory&)> value;
};

const std::vector<Field>& Fields() {
  // Built on the first call and shared by later ones. The names are only marked for translation
  // here, so the table does not freeze the language that was in use when it was built.
  static const std::vector<Field> fields{
      {"track1", QT_TRANSLATE_NOOP("ReaderMemory", "ISO Track 1"),
       [](const DecodedReaderMemory& m) { return Flag(m.setup.track1); }},
      {"track2", QT_TRANSLATE_NOOP("ReaderMemory", "ISO Track 2"),
       [](const DecodedReaderMemory& m) { return Flag(m.setup.track2); }},
      {"track3", QT_TRANSLATE_NOOP("ReaderMemory", "ISO Track 3"),
       [](const DecodedReaderMemory& m) { return Flag(m.setup.track3); }},
      {"aamva", QT_TRANSLATE_NOOP("ReaderMemory", "AAMVA (Driver's License)"),
       [](const DecodedReaderMemory& m) { return Flag(m.setup.aamva); }},
      {"checksum", QT_TRANSLATE_NOOP("ReaderMemory", "Add CHECKSUM to data"),
       [](const DecodedReaderMemory& m) { return Flag(m.setup.checksum); }},
      {"bf_checksum", QT_TRANSLATE_NOOP("ReaderMemory", "BF Special Checksum Mode"),
       [](const DecodedReaderMemory& m) { return Flag(m.setup.bf_checksum); }},
      {"min_chars", QT_TRANSLATE_NOOP("ReaderMemory", "Min characters in Track 2"),
       [](const DecodedReaderMemory& m) { return Number(m.setup.min_chars); }},
      {"max_chars", QT_TRANSLATE_NOOP("ReaderMemory", "Max characters in Track 2"),
       [](const DecodedReaderMemory& m) { return Number(m.setup.max_chars); }},
      {"from_pos", QT_TRANSLATE_NOOP("ReaderMemory", "Send from position"),
       [](const DecodedReaderMemory& m) { return Number(m.setup.from_pos); }},
      {"chars_to_send", QT_TRANSLATE_NOOP("ReaderMemory", "Number of characters to send"),
       [](const DecodedReaderMemory& m) { return Number(m.setup.chars_to_send); }},
      {"preamble", QT_TRANSLATE_NOOP("ReaderMemory", "Track 2 preamble"),
       [](const DecodedReaderMemory& m) { return m.preamble; }},
      {"postamble", QT_TRANSLATE_NOOP("ReaderMemory", "Track 2 postamble"),
       [](const DecodedReaderMemory& m) { return m.postamble; }},
      {"fixed_setup", QT_TRANSLATE_NOOP("ReaderMemory", "Fixed setup"),
       [](const DecodedReaderMemory& m) { return FixedSetup(m.fixed_setup_number); }},
  };
  return fields;
}

}  // namespace

QString ReaderMemoryComparison::Summary() const {
  QStringList parts;
  for (const FieldDifference& field : fields) parts << field.name;
  // Happens when the differing bytes lie outside the decoded fields: memories that differ only at
  // address 0 give "memory 0". Equal memories give an empty text.
  if (parts.isEmpty()) {
    for (const AddressDifference& difference : addresses)
      parts << QCoreApplication::translate("ReaderMemory", "memory %1").arg(difference.address);
  }
  return parts.join(QStringLiteral(", "));
}

ReaderMemoryComparison CompareReaderMemories(const T_reader_image& first,
                                             const T_reader_image& second) {
  ReaderMemoryComparison comparison;
  for (int address = 0; address < kReaderMemorySize; ++address) {
    // Track masks 0x02 and 0x03 give the entry {2, 0x02, 0x03} here, and later the field "track1"
    // with "off" and "on".
    if (first[address] != second[address])
      comparison.addresses.append({address, first[address], second[address]});
  }
  // Equal bytes decode to equal fields, so there is nothing left to explain.
  if (comparison.Same()) return comparison;
  const DecodedReaderMemory first_decoded = DecodeReaderMemory(first);
  const DecodedReaderMemory second_decoded = DecodeReaderMemory(second);
  for (const Field& field : Fields()) {
    const QString first_value = field.value(first_decoded);
    const QString second_value = field.value(second_decoded);
    // Bits that the decoder ignores do not show up here: track masks 0x02 and 0x12 both read as
    // Track 2 alone, so address 2 is listed without a field.
    if (first_value != second_value)
      comparison.fields.append({QLatin1String(field.key),
                                QCoreApplication::translate("ReaderMemory", field.name),
                                first_value, second_value});
  }
  return comparison;
}
