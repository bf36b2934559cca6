#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/fake_ui.h"

// The recording user interface and a scratch folder.
class StateFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Path(const QString& name) const { return dir.filePath(name); }

  FakeUi ui;
  QTemporaryDir dir;
};
