// Another client destroying the program's window ends the program as the window's own
// end does: status 0 and nothing on stderr, and no process left behind without a window.
#include <gtest/gtest.h>

#include "shown_program.h"

namespace {

using OutsideDestruction = ShownProgram;

TEST_F(OutsideDestruction, EndsTheProgramWithStatusZeroAndNothingOnStderr) {
  ASSERT_TRUE(program_.WaitUntilSettled());
  probe_.DestroyWindow(window());
  const std::optional<int> status = program_.process().WaitForExit(Patience);
  ASSERT_TRUE(status) << "the program runs on without its window";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(program_.process().Stderr(), "");
}

}  // namespace
