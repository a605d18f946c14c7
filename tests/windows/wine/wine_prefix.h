// A private wine configuration for the whole test binary, in a scratch folder that is
// removed at the end, with wine's own servers stopped first. The folder also holds wine's
// temporary files, its server's socket and lock among them, which wine would otherwise
// leave in /tmp. Every program the tests start inherits the configuration, and the tests'
// X display, through the environment.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "scratch_folder.h"

class WinePrefix : public testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

 private:
  std::optional<ScratchFolder> folder_;
};

// Ends the configuration's wine server and waits for it to be gone, so that the next wine
// program starts a new one, with a desktop process that reads afresh what wine reads only
// as it starts (the work area, the X display it is on). Failures are reported to the
// running test.
void RestartWine();
