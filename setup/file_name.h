#pragma once

#include <QByteArray>
#include <QString>

// File names are bytes, Qt holds them as text. The bytes of a name that are not UTF-8 are held as
// the characters U+DC80 to U+DCFF, one per byte, so that a name the system gave or the user typed
// goes back to the very bytes it came from (QFile::encodeName turns them into other bytes).
QString FileNameText(const QByteArray& bytes);
QByteArray FileNameBytes(const QString& text);

// A new name beside `path` for a file that is written and then renamed into its place: hidden,
// with a random part, and never longer than the folder's name limit when the name itself fits.
QByteArray StagedFileName(const QByteArray& path);
