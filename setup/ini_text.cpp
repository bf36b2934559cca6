#include "setup/ini_text.h"

#include <QStringList>

namespace {

constexpr char16_t kFirstPrintable = 0x20;
constexpr int kEscapeDigits = 4;

bool IsPlainKeyCharacter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_' || c == u'-' || c == u'.';
}

// A key part as QSettings escapes it: %XX below 256, %UXXXX above.
QString EscapedKey(const QString& key) {
  QString escaped;
  for (const QChar c : key) {
    if (IsPlainKeyCharacter(c))
      escaped += c;
    else if (c.unicode() < 0x100)
      escaped += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    else
      escaped += QStringLiteral("%U%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
  }
  return escaped;
}

bool IsHexDigit(QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); }

// A string in quotes, so that commas, semicolons and spaces are kept. A character that cannot
// stand as it is becomes \xHHHH; the quote is closed and opened again when a hexadecimal digit
// follows, so that the digit is not read as part of the escape.
QString QuotedString(const QString& text) {
  QString quoted = QStringLiteral("\"");
  const QString plain = text.startsWith(u'@') ? u'@' + text : text;  // "@@" reads as "@"
  for (qsizetype i = 0; i < plain.size(); ++i) {
    const QChar c = plain.at(i);
    if (c == u'"' || c == u'\\') {
      quoted += u'\\';
      quoted += c;
    } else if (c.unicode() < kFirstPrintable || c.isSurrogate() || c == QChar(0x7F)) {
      quoted += QStringLiteral("\\x%1").arg(c.unicode(), kEscapeDigits, 16, QLatin1Char('0'));
      if (i + 1 < plain.size() && IsHexDigit(plain.at(i + 1))) quoted += QStringLiteral("\"\"");
    } else {
      quoted += c;
    }
  }
  return quoted + u'"';
}

QString ValueText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QStringList: {
      const QStringList list = value.toStringList();
      if (list.isEmpty()) return QStringLiteral("@Invalid()");
      QStringList quoted;
      for (const QString& item : list) quoted << QuotedString(item);
      return quoted.join(QStringLiteral(", "));
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      return value.toString();
    case QMetaType::UnknownType:
      return QStringLiteral("@Invalid()");
    default:
      return QuotedString(value.toString());
  }
}

}  // namespace

QByteArray IniText(const QMap<QString, QVariant>& values) {
  QMap<QString, QStringList> groups;
  for (auto value = values.begin(); value != values.end(); ++value) {
    // "group/a/b" is "a\b" under [group].
    const qsizetype slash = value.key().indexOf(u'/');
    const QString group = slash < 0 ? QStringLiteral("General") : value.key().left(slash);
    QStringList names;
    for (const QString& part : value.key().mid(slash + 1).split(u'/')) names << EscapedKey(part);
    groups[group] << names.join(u'\\') + u'=' + ValueText(value.value());
  }
  QString text;
  for (auto group = groups.begin(); group != groups.end(); ++group) {
    text += u'[' + EscapedKey(group.key()) + QStringLiteral("]\n") + group.value().join(u'\n') +
            QStringLiteral("\n\n");
  }
  return text.toUtf8();
}
