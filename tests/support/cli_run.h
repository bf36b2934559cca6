#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <string>

// One run of the built command-line tool (its path comes from the KARDIVO_CLI definition).
struct CliRun {
  int exit_code;
  std::string out;
  std::string err;
};

inline CliRun Kardivo(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(KARDIVO_CLI), args);
  EXPECT_TRUE(process.waitForFinished(60000)) << args.join(' ').toStdString();
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}
