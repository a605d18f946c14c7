#include "app/floating_point_environment.h"

#include <cfenv>

void FixFloatingPointEnvironment() {
  std::fesetround(FE_TONEAREST);
  // Clearing the flags and holding the environment masks every exception: nothing traps.
  std::fenv_t environment;
  std::feholdexcept(&environment);
}
