#pragma once

#include <QCommandLineParser>
#include <QString>
#include <optional>
#include <vector>

#include "backends/emulated/emulated_fault.h"

struct VirtualReaderOptions {
  std::vector<EmulatedFault> faults;  // --faults, and --unplug-after as an `unplug` fault
  bool trace = false;
  QString dump_file;  // empty: no dump
  QString name;
  // --swipe: a card typed once someone listens to the keyboard; empty: none.
  QString swipe;
};

void AddVirtualReaderOptions(QCommandLineParser& parser);

// The options of a parsed command line; nothing, with *error set, when a value is not understood.
std::optional<VirtualReaderOptions> VirtualReaderOptionsFrom(const QCommandLineParser& parser,
                                                             QString* error);
