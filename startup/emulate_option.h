#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class EmulatedReader;

// The --emulate-reader[=FAULT@K,...] switch of both programs. Its value is optional, which
// QCommandLineParser cannot express, so the switch is taken out of the arguments before they are
// parsed.

inline constexpr const char* kEmulateReaderOption = "emulate-reader";

// Removes every --emulate-reader and --emulate-reader=FAULTS from args and returns their values
// in order (an empty text for the bare switch): one emulated reader each.
QStringList TakeEmulateReaderOptions(QStringList& args);

// A reader for one value of the switch; null with *error set when the faults are not understood.
std::unique_ptr<EmulatedReader> CreateEmulatedReader(const QString& faults, QString* error);

// The readers for all the values; nothing, with *error set, when one of them is not understood.
std::optional<std::vector<std::unique_ptr<EmulatedReader>>> CreateEmulatedReaders(
    const QStringList& values, QString* error);
