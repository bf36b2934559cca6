#pragma once

#include <QStringList>

// One command of the tool: args[0] is its name, the rest its arguments. Returns the exit status.
struct CliCommand {
  const char* name;
  const char* synopsis;
  int (*run)(const QStringList& args);
};

int RunShowCommand(const QStringList& args);
int RunVerifyCommand(const QStringList& args);
int RunListCommand(const QStringList& args);
int RunEncodeCommand(const QStringList& args);
int RunImageCommand(const QStringList& args);
int RunProgramCommand(const QStringList& args);
int RunReadCommand(const QStringList& args);
