#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "setup/program_state.h"
#include "tests/support/fake_ui.h"

// Fresh program-wide state with the recording user interface, and a scratch folder.
class StateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    State().ui = &ui;
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    State().ui = nullptr;
    State().waits = nullptr;
    State().sequence_texts = nullptr;
    ResetProgramState();
  }
  QString Path(const QString& name) const { return dir.filePath(name); }

  FakeUi ui;
  QTemporaryDir dir;
};
