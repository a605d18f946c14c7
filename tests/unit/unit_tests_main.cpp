// The unit tests' main. It prints nothing of its own: a test that starts the binary afresh
// (InitialValues) would print any start-up line a second time, amid the results.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
