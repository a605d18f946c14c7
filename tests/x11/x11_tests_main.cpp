// The window tests share one private X server and window manager.
#include <gtest/gtest.h>

#include "private_desktop.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new PrivateDesktop);
  return RUN_ALL_TESTS();
}
