#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "setup/program_state.h"
#include "tests/support/fake_ui.h"

// Fresh program-wide state, the recording user interface, and a scratch folder.
class StateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override { ResetProgramState(); }
  QString Path(const QString& name) const { return dir.filePath(name); }

  FakeUi ui;
  QTemporaryDir dir;
};
