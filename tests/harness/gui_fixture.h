#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "harness/x_display.h"

namespace velka::test {

// A test with a private X display of its own. A display that cannot start fails the test
// loudly, never skips it: the setup script installs Xvfb and openbox, so a missing display
// is a broken machine, not an optional feature.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  XDisplay& display() { return *display_; }

 private:
  std::unique_ptr<XDisplay> display_;
};

}  // namespace velka::test
