/*
 * Renders a finished ReaderMemoryComparison in two forms, JSON for scripts and aligned lines for
 * people. Both walk the fields first and then the addresses, in the order the comparison holds
 * them, and both show memory bytes through HexByte.
 */
#include "cli/comparison_output.h"

#include <QJsonArray>

#include "core/hex_text.h"

namespace {

bool IsSequence(const FieldDifference& field) {
  return field.key == QLatin1String("preamble") || field.key == QLatin1String("postamble");
}

QString Shown(const FieldDifference& field, const QString& value) {
  return IsSequence(field) ? u'"' + value + u'"' : value;
}

// Pads the label on the right to 34 characters so that the values line up: "Min characters in
// Track 2" has 25, so 9 spaces are added. A longer label is not cut, it pushes its values to the
// right.
QString Line(const QString& label, const QString& first, const QString& second) {
  return QStringLiteral("%1 %2 | %3\n").arg(label, -34).arg(first, second);
}

}  // namespace

QJsonObject ComparisonAsJson(const ReaderMemoryComparison& comparison, const QString& first_key,
                             const QString& second_key) {
  // The two side keys must differ from each other and from "field", "name" and "address", as a
  // JSON object holds one value per key.
  QJsonArray fields;
  for (const FieldDifference& field : comparison.fields)
    fields.append(QJsonObject{{"field", field.key},
                              {"name", field.name},
                              {first_key, field.first},
                              {second_key, field.second}});
  QJsonArray addresses;
  for (const AddressDifference& difference : comparison.addresses)
    addresses.append(QJsonObject{{"address", difference.address},
                                 {first_key, HexByte(difference.first)},
                                 {second_key, HexByte(difference.second)}});
  return {{"same", comparison.Same()}, {"fields", fields}, {"addresses", addresses}};
}

QString ComparisonAsText(const ReaderMemoryComparison& comparison) {
  QString text;
  for (const FieldDifference& field : comparison.fields)
    text += Line(field.name, Shown(field, field.first), Shown(field, field.second));
  for (const AddressDifference& difference : comparison.addresses)
    text += Line(QStringLiteral("Memory %1").arg(difference.address), HexByte(difference.first),
                 HexByte(difference.second));
  return text;
}
