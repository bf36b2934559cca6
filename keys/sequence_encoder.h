#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/outcome.h"

// The reader keeps at most this many encoded bytes per preamble and per postamble.
constexpr int kMaxSequenceBytes = 32;
// Tokens read from one sequence text; the rest of the text is ignored.
constexpr int kMaxSequenceTokens = 33;

// What is told when a sequence does not fit, in the user's language.
inline QString PreambleTooLongMessage() {
  return QCoreApplication::translate("Messages", "Not enough memory in USB Reader for Preamble !!");
}
inline QString PostambleTooLongMessage() {
  return QCoreApplication::translate("Messages",
                                     "Not enough memory in USB Reader for Postamble !!");
}

// The reader's bytes for a sequence text already in code page 1255, and the tokens among those
// read that name no reader key: each of them became a lone separator and types nothing.
struct SequenceEncoding {
  QByteArray bytes;
  QList<QByteArray> unknown_tokens;
};
SequenceEncoding EncodeSequenceBytes(QByteArray text);

// The same for a slot's text as the user sees it: converted to code page 1255 and cut to 255
// bytes first, exactly as EncodeSequence reads a slot.
QByteArray EncodeSequenceText(const QString& text);
QStringList UnknownTokens(const QString& text);

enum class SequenceStatus { Stored, TooLong, NoSuchSlot };
using SequenceOutcome = Outcome<SequenceStatus>;

// What the reader gets for the text of sequence slot 0 to 5 (str_usb_result), and whether it fits
// the reader's preamble (slots 0 to 2) or postamble (slots 3 to 5) area. A slot outside the six
// reads nothing.
struct EncodedSequence {
  SequenceOutcome outcome;
  QByteArray str_usb_result;
};
EncodedSequence EncodeSequence(const QString& text, uint8_t slot);
