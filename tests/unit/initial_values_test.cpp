// The program's global values as a process starts. Every other test sets them before it
// runs, so they are read in a process of their own: the test binary started afresh, which
// runs nothing before it but the start-up of the process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "animation/split_animation.h"
#include "app/main_window.h"

namespace {

TEST(InitialValues, NoWindowAndTheHalvesJoinedAtProcessStart) {
  // The "threadsafe" style starts the binary again for the statement below, rather than
  // forking this process, whose values earlier tests may have changed.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Printed exactly (%a), so that a negative zero shows too.
        std::fprintf(stderr, "handle %u, offset %a, direction %a\n",
                     static_cast<unsigned>(MainWindowHandle), static_cast<double>(SplitOffset),
                     static_cast<double>(SplitDirection));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^handle 0, offset 0x0p\\+0, direction 0x0p\\+0\n$");
}

}  // namespace
