/*
 * Formats a checked swipe as text for the terminal or as a JSON object. Both walk the parts of the
 * check and use Shown to decide whether a part's keys and typed text go in, so the two forms
 * withhold the same things. The data part is described by its length and its rule in either case.
 */
#include "cli/swipe_output.h"

#include <QJsonArray>

#include "typing/swipe_check.h"

namespace {

// These are the keys of the JSON's "parts" object and so belong to the output format; the text
// form takes its names from SwipePartName instead.
QString PartKey(SwipePart part) {
  switch (part) {
    case SwipePart::kPreamble:
      return QStringLiteral("preamble");
    case SwipePart::kData:
      return QStringLiteral("data");
    case SwipePart::kPostamble:
      return QStringLiteral("postamble");
  }
  // Reached just for a value outside the enumeration. Having no default case lets the compiler
  // warn when a new part is not handled.
  return {};
}

// The single place that holds back the card's keys: preamble and postamble always pass, the data
// part only with show_data.
bool Shown(const SwipePartCheck& part, bool show_data) {
  return part.part != SwipePart::kData || show_data;
}

}  // namespace

QString SwipeAsText(int number, const SwipeCheck& check, bool show_data) {
  QString text =
      QStringLiteral("Swipe %1: %2 (layout %3)\n")
          .arg(number)
          .arg(check.Matched() ? QStringLiteral("as expected") : QStringLiteral("differs"))
          .arg(check.layout);
  for (const SwipePartCheck& part : check.parts) {
    text += QStringLiteral("  %1: %2\n")
                .arg(SwipePartName(part.part), -10)
                .arg(part.as_expected ? QStringLiteral("as expected")
                                      : part.differences.join(QStringLiteral("; ")));
    // Printed with or without show_data. With 37 keys arrived and show_data off, the data part
    // gives "37 characters" and its rule, but no line of keys.
    if (part.part == SwipePart::kData)
      text += QStringLiteral("    %1 characters, %2\n").arg(part.arrived.size()).arg(part.rule);
    if (Shown(part, show_data))
      text += QStringLiteral("    keys %1, typed %2\n").arg(KeysNotation(part.arrived), part.typed);
  }
  return text;
}

QJsonObject SwipeAsJson(const SwipeCheck& check, bool show_data) {
  QJsonObject parts;
  for (const SwipePartCheck& part : check.parts) {
    QJsonObject json{{QStringLiteral("as_expected"), part.as_expected},
                     {QStringLiteral("differences"), QJsonArray::fromStringList(part.differences)},
                     {QStringLiteral("rule"), part.rule},
                     {QStringLiteral("length"), static_cast<int>(part.arrived.size())}};
    // The data part gets no expected keys; its expectation is told by "rule".
    if (part.part != SwipePart::kData)
      json.insert(QStringLiteral("expected_keys"), KeysNotation(part.expected));
    if (Shown(part, show_data)) {
      json.insert(QStringLiteral("keys"), KeysNotation(part.arrived));
      json.insert(QStringLiteral("typed"), part.typed);
    }
    // Keyed by part, so a second check of the same part would replace the first in the JSON, while
    // the text would show both.
    parts.insert(PartKey(part.part), json);
  }
  return {{QStringLiteral("matched"), check.Matched()},
          {QStringLiteral("layout"), check.layout},
          {QStringLiteral("parts"), parts}};
}
