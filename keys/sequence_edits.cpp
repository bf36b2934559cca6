#include "keys/sequence_edits.h"

#include <QStringList>

#include "keys/key_table.h"
#include "setup/short_string.h"

namespace {

const QStringList kModifierPrefixes = {QString(), QStringLiteral("Ctrl"), QStringLiteral("Shift"),
                                       QStringLiteral("Alt")};

// What stands between the brackets for a list item and a modifier prefix.
QString BracketedKey(int key_source, const QString& item) {
  const QString& prefix = kModifierPrefixes.at(key_source);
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
  // Keys are found in the code page form, as the encoder reads the text, and cut from the text.
  const CodePageText read = ToCodePageWithPositions(text);
  if (read.bytes.isEmpty()) return {};
  qsizetype last = 0;
  qsizetype before_last = 0;
  for (qsizetype at = 0; at < read.bytes.size(); at += TokenLength(read.bytes, at)) {
    before_last = last;
    last = at;
  }
  QString rest = text.left(read.positions[last]);
  // At the end of the text "<<" and a lone "<" read alike; the shorter one is kept, so that
  // "<<>" becomes "<".
  if (last - before_last == 2 && read.bytes.mid(before_last, 2) == "<<")
    rest.remove(read.positions[before_last + 1], 1);
  return rest;
}
