// The floating-point set-up that the program and its tools run first, in a process of its
// own that starts from the opposite of what the set-up promises: rounding upwards and
// every exception trapping. Afterwards rounding is to nearest, no exception traps, and
// no flag is left raised.
#include "app/floating_point_environment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <cstdlib>

namespace {

// Runs in the child; its exit status says whether the set-up held, stderr says how not.
[[noreturn]] void SetUpFromTheWrongEnvironmentAndReport() {
  std::fesetround(FE_UPWARD);
  feenableexcept(FE_ALL_EXCEPT);
  FixFloatingPointEnvironment();
  const int rounding = std::fegetround();
  const int trapping = fegetexcept();
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  if (rounding != FE_TONEAREST || trapping != 0 || raised != 0) {
    std::fprintf(stderr, "rounding mode %#x (to nearest is %#x), trapping %#x, raised %#x\n",
                 static_cast<unsigned>(rounding), static_cast<unsigned>(FE_TONEAREST),
                 static_cast<unsigned>(trapping), static_cast<unsigned>(raised));
    std::exit(1);
  }
  // Each exception once, for real: with any of them unmasked the child dies of SIGFPE.
  volatile double zero = 0.0;
  volatile double huge = 1e308;
  volatile double tiny = 1e-308;
  volatile double results[] = {1.0 / zero, zero / zero, huge * huge, tiny * tiny, 1.0 / 3.0};
  (void)results;
  std::exit(0);
}

TEST(FloatingPointEnvironmentDeathTest, RoundsToNearestAndMasksEveryException) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(SetUpFromTheWrongEnvironmentAndReport(), testing::ExitedWithCode(0), "");
}

}  // namespace
