/*
 * Walks the text one UTF-16 unit at a time, takes a valid surrogate pair as a single character,
 * copies what prints and writes the rest as escapes. The backslash is escaped too, so text that
 * merely looks like an escape cannot be mistaken for one.
 */
#include "core/system_text.h"

namespace {

QString Hex(uint value, int width) {
  return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

bool ShowsAsItIs(QChar c) {
  // Pairs are dealt with before this is asked, so a surrogate here is a lone one.
  if (c == u'\\' || c.isSurrogate()) return false;
  if (c == u' ') return true;
  return c.isPrint() && c.category() != QChar::Other_Format;
}

}  // namespace

QString EscapedSystemText(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A character beyond the first plane comes as a pair of surrogates: it is kept as a pair.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
      const QString pair = text.mid(i, 2);
      shown += QChar::isPrint(code) && QChar::category(code) != QChar::Other_Format
                   ? pair
                   : QStringLiteral("\\u{%1}").arg(Hex(code, 0));
      ++i;
      continue;
    }
    if (ShowsAsItIs(c))
      shown += c;
    else if (c.unicode() < 0x100)
      shown += QStringLiteral("\\x%1").arg(Hex(c.unicode(), 2));
    else
      shown += QStringLiteral("\\u{%1}").arg(Hex(c.unicode(), 4));
  }
  return shown;
}
