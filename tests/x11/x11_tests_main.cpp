// The window tests share one private X server and window manager.
#include <gtest/gtest.h>

#include "private_desktop.h"
#include "window_managers.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  LeaveOutOpenboxOnlyTests();
  testing::AddGlobalTestEnvironment(new PrivateDesktop);
  return RUN_ALL_TESTS();
}
