#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "protocol/reader_frame.h"

// The one JSON style of the tool: one compact object per run.
QString JsonLine(const QJsonObject& object);

// Bytes in every command's JSON: {"bytes":"00 28 F0","length":3}.
QJsonObject BytesAsJson(const QByteArray& bytes);

// A line per 16 bytes, each beginning with the address of its first byte.
QString BytesAsLines(const QByteArray& bytes);

QByteArray ImageBytes(const T_reader_image& image);
