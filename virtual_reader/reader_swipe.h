#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/reader_frame.h"

// One input report of the reader's keyboard: the modifier bits, a reserved byte and up to six
// keys (usages of the USB HID keyboard page), as a boot keyboard sends them.
using KeyboardReport = std::array<uint8_t, 8>;

// What the virtual reader types for a card, from its memory: the preamble's keys, the card's
// Track 2 characters as keys, the postamble's keys; each key a press report and a release report.
//
// What a reader does with the card's data lies with its firmware; this model is ours. The card's
// characters are those between the sentinels (a leading ";" and a trailing "?" are dropped); a
// card shorter than the minimum or longer than the maximum length types nothing at all; the reader
// sends the characters from the "from" position (memory byte 7, counted from 0), as many as
// memory byte 8 says; with either checksum bit it adds the longitudinal redundancy character of
// the characters sent. With Track 2 off it types nothing. Delay bytes type nothing and take no
// time here. A fixed setup number is not looked at: the memory's own sequences are typed.
//
// Nothing, with *error set, when the card holds a character that is not a Track 2 character.
std::optional<std::vector<KeyboardReport>> SwipeReports(const T_reader_image& memory,
                                                        const QString& track2, QString* error);

// The report descriptor's keyboard input report, beside the reader's feature report.
inline constexpr int kKeyboardReportLength = 8;
