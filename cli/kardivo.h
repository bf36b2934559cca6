#pragma once

#include <QStringList>

struct CliContext;

// One run of the tool: args are the arguments after the program's name. Returns the exit status.
int RunKardivo(const QStringList& args, CliContext& context);
