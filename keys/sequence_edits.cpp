#include "keys/sequence_edits.h"

#include <QStringList>

namespace {

const QStringList kModifierPrefixes = {QString(), QStringLiteral("Ctrl"), QStringLiteral("Shift"),
                                       QStringLiteral("Alt")};

// What stands between the brackets for a list item and a modifier prefix.
QString BracketedKey(int key_source, const QString& item) {
  const QString prefix = kModifierPrefixes.at(key_source);
  const bool ctrl_or_alt = key_source == kKeySourceCtrl || key_source == kKeySourceAlt;
  if (item == QLatin1String("Insert")) return prefix + QStringLiteral("Ins");
  if (item == QLatin1String("Delete")) return prefix + QStringLiteral("Del");
  // "<" and ">" are the comma and period keys with Shift, and are written so: "<<>" and "<>>"
  // would read as other keys. After Ctrl or Alt a "<" can stand as it is ("<Ctrl<>"), but a ">"
  // would close the bracket, so Ctrl or Alt with ">" is written out and names no reader key.
  if (item == QLatin1String("<")) return ctrl_or_alt ? prefix + item : QStringLiteral("Shift,");
  if (item == QLatin1String(">"))
    return (ctrl_or_alt ? prefix : QString()) + QStringLiteral("Shift.");
  return prefix + item;
}

}  // namespace

QString AddedKeyText(int key_source, const QString& item) {
  if (key_source < kKeySourceNone || key_source > kKeySourceAlt) return {};
  return QStringLiteral("<") + BracketedKey(key_source, item) + QStringLiteral(">");
}

QString DeleteLastKey(const QString& text) {
  if (text.isEmpty()) return text;
  if (!text.endsWith(QLatin1Char('>'))) return text.chopped(1);
  if (!text.contains(QLatin1Char('<'))) return text;
  for (qsizetype i = text.size() - 2; i >= 0; --i) {
    if (text.at(i) == QLatin1Char('<')) return text.left(i);
    if (text.at(i) == QLatin1Char('>')) return text;
  }
  return text;
}
