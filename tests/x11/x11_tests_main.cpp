// The window tests share one private X server and window manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "private_desktop.h"
#include "window_managers.h"

namespace {

// The launches under load keep every core busy, so they run on their own, in the entries
// that set QUORVANTEL_TEST_UNDER_LOAD (tests/CMakeLists.txt), and only there.
void ChooseTheRunUnderLoadOrTheRest() {
  const char* underLoad = std::getenv("QUORVANTEL_TEST_UNDER_LOAD");
  std::string filter = GTEST_FLAG_GET(filter);
  if (underLoad && *underLoad) {
    GTEST_FLAG_SET(filter, "UnderLoad.*");
    return;
  }
  filter += filter.find('-') == std::string::npos ? "-" : ":";
  GTEST_FLAG_SET(filter, filter + "UnderLoad.*");
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ChooseTheRunUnderLoadOrTheRest();
  LeaveOutOpenboxOnlyTests();
  testing::AddGlobalTestEnvironment(new PrivateDesktop);
  return RUN_ALL_TESTS();
}
