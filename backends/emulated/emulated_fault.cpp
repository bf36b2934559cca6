/*
 * Reads a comma-separated list of KIND@N items into faults, in the order written. Each item is
 * split at its first "@", then its kind is looked up and its number checked. The first bad item
 * ends the parse with a message and no faults, so a caller does not get half a list.
 */
#include "backends/emulated/emulated_fault.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<const char*, EmulatedFault::Kind>, 7> kFaultNames = {{
    {"noreply", EmulatedFault::Kind::NoReply},
    {"crc", EmulatedFault::Kind::Crc},
    {"verify", EmulatedFault::Kind::Verify},
    {"sendfail", EmulatedFault::Kind::SendFail},
    {"unplug", EmulatedFault::Kind::Unplug},
    {"slow", EmulatedFault::Kind::Slow},
    {"forget", EmulatedFault::Kind::Forget},
}};

std::optional<EmulatedFault::Kind> KindNamed(const QString& name) {
  for (const auto& [text, kind] : kFaultNames) {
    // The comparison minds case: "CRC" is an unknown kind.
    if (name == QLatin1String(text)) return kind;
  }
  return std::nullopt;
}

// toInt would also take a sign ("-0", "+1") and spaces; a transaction number is plain digits.
bool IsPlainDigits(const QString& text) {
  // Only ASCII digits pass; QChar::isDigit would let the digits of other scripts through as well.
  return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
  });
}

std::optional<std::vector<EmulatedFault>> Fail(QString* error, const QString& why) {
  if (error != nullptr) *error = why;
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<EmulatedFault>> ParseEmulatedFaults(const QString& text, QString* error) {
  std::vector<EmulatedFault> faults;
  // Blank text is a valid empty list, not an error. An empty item inside a list is one: "crc@0,"
  // ends in an item without "@" and is refused.
  if (text.trimmed().isEmpty()) return faults;
  for (const QString& item : text.split(QLatin1Char(','))) {
    const QString fault = item.trimmed();
    const qsizetype at = fault.indexOf(QLatin1Char('@'));
    if (at < 0) {
      return Fail(error, QStringLiteral("fault \"%1\" lacks its transaction: write it as "
                                        "KIND@N, for example crc@0")
                             .arg(fault));
    }
    const std::optional<EmulatedFault::Kind> kind = KindNamed(fault.left(at).trimmed());
    if (!kind) {
      return Fail(error, QStringLiteral("unknown fault \"%1\": the kinds are noreply, crc, "
                                        "verify, sendfail, unplug, slow and forget")
                             .arg(fault.left(at).trimmed()));
    }
    // Everything after the first "@" counts as the number, so "crc@0@1" yields "0@1" and fails the
    // digit check.
    const QString number = fault.mid(at + 1).trimmed();
    bool is_number = IsPlainDigits(number);
    // Digits alone can still be too large for an int: for "3000000000" toInt sets is_number to
    // false, and the check below refuses it like any other bad number.
    const int transaction = is_number ? number.toInt(&is_number) : 0;
    if (!is_number) {
      return Fail(error, QStringLiteral("fault \"%1\": \"%2\" is not a transaction number "
                                        "(0 or more)")
                             .arg(fault, number));
    }
    faults.push_back({*kind, transaction});
  }
  return faults;
}
