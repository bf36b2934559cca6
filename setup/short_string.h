#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "setup/records.h"

// Short strings hold up to 255 bytes of code page 1255 (Windows Hebrew).
QString ShortStrToString(const ShortStr& field);
// Characters the code page lacks become its substitute character; the result is cut to 255 bytes.
// The bytes after the new length keep what the field held before.
void StringToShortStr(const QString& text, ShortStr& field);

// The raw bytes of a short string, and the reverse (cut to 255 bytes).
QByteArray ShortStrBytes(const ShortStr& field);
void SetShortStrBytes(const QByteArray& bytes, ShortStr& field);

// The text in code page 1255 as StringToShortStr converts it, before the cut to 255 bytes, with
// the position in `text` of the character that each byte stands for. Some characters give no
// byte (format characters such as U+200B; an unpaired surrogate at the end).
struct CodePageText {
  QByteArray bytes;
  QList<qsizetype> positions;
};
CodePageText ToCodePageWithPositions(const QString& text);

// True when the text survives a round trip through a short string unchanged.
bool FitsShortStr(const QString& text);
