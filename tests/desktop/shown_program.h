// A test with the program started on the private desktop and its window on the screen.
#pragma once

#include <gtest/gtest.h>

#include "desktop_probe.h"
#include "private_desktop.h"
#include "running_program.h"

class ShownProgram : public testing::Test {
 protected:
  // The program is started through `launcher` if one is given (see RunningProgram).
  explicit ShownProgram(std::vector<std::string> launcher = {})
      : program_{probe_, PrivateDesktop::DisplayName(), std::move(launcher)} {}

  void SetUp() override {
    std::string why;
    ASSERT_TRUE(program_.WaitUntilShown(&why)) << why;
  }

  WindowId window() const { return program_.window(); }

  DesktopProbe probe_{PrivateDesktop::DisplayName()};
  RunningProgram program_;
};
