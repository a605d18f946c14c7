// The Windows program's tests under wine share one private X server and window manager,
// and one wine configuration made for them.
#include <gtest/gtest.h>

#include "private_desktop.h"
#include "wine_prefix.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Set up in this order: the configuration is made on the private desktop.
  testing::AddGlobalTestEnvironment(new PrivateDesktop);
  testing::AddGlobalTestEnvironment(new WinePrefix);
  return RUN_ALL_TESTS();
}
