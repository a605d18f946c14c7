// The Wayland window tests share one private compositor, the one QUORVANTEL_TEST_COMPOSITOR
// names (sway when it is unset).
#include <gtest/gtest.h>

#include <cstdio>

#include "compositor.h"
#include "wayland_program.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::printf("The Wayland window tests under %s.\n", Compositor::Chosen().c_str());
  testing::AddGlobalTestEnvironment(new SharedCompositorEnvironment);
  return RUN_ALL_TESTS();
}
