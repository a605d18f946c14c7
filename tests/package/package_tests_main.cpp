// The tests of the package share one private X server and window manager, started only
// when there is a package to check: without one every test is skipped.
#include <gtest/gtest.h>

#include "private_desktop.h"
#include "unpacked_package.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (InstalledProgram()) testing::AddGlobalTestEnvironment(new PrivateDesktop);
  return RUN_ALL_TESTS();
}
