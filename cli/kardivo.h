#pragma once

#include <QStringList>

struct CliContext;

// One run of the tool: args are the arguments after the program's name. Ends the output (see
// CliOutput::CloseOut) and returns the exit status.
int RunKardivo(const QStringList& args, CliContext& context);
