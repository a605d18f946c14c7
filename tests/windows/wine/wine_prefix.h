// A private wine configuration for the whole test binary, in a scratch directory that is
// removed at the end, with wine's own servers stopped first. Every program the tests start
// inherits it, and the tests' X display, through the environment.
#pragma once

#include <gtest/gtest.h>

#include <string>

class WinePrefix : public testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

 private:
  std::string directory_;
};
