#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The token that types nothing and stands for a lone key separator: it names no reader key.
inline const QString kLoneSeparatorToken = QStringLiteral("<none>");

// A sequence the reader holds, read back into the notation.
struct DecodedSequence {
  // Tokens that the encoder turns back into exactly the bytes they were read from.
  QString text;
  // What no text can give, in the order met, each naming its memory address; the bytes concerned
  // are left out of the text. Empty when the text encodes to all the bytes given.
  QStringList problems;
};

// Reads encoded sequence bytes (key groups, lone-modifier groups, delay bytes and lone
// separators) back into a sequence text. first_address is the memory address of bytes[0], for
// the problems. Never fails: a group that no token gives is left out and told; bytes that form
// no group end the text there.
DecodedSequence DecodeSequenceBytes(QByteArrayView bytes, int first_address);
