// A short run of the program under the memory checker, closed with Escape: no memory
// lost and no invalid access anywhere in it.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "screen_sampling.h"
#include "shown_program.h"

namespace {

// The lines of the checker's report worth showing: the heap, the leaks, the errors.
std::string Summary(const std::string& report) {
  std::istringstream lines(report);
  std::string line;
  std::string summary;
  for (bool inSummary = false; std::getline(lines, line);) {
    if (line.find("HEAP SUMMARY") != std::string::npos) inSummary = true;
    if (inSummary) summary += line + "\n";
  }
  return summary;
}

TEST(MemoryChecker, FindsNoLeakAndNoInvalidAccessInAShortRun) {
#ifdef QUORVANTEL_SANITIZED
  GTEST_SKIP() << "the memory checker cannot run a program built with AddressSanitizer, "
                  "which checks the same itself";
#endif
  DesktopProbe probe(PrivateDesktop::DisplayName());
  RunningProgram program(
      probe, PrivateDesktop::DisplayName(),
      {"valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite,indirect",
       "--errors-for-leak-kinds=definite,indirect", "--error-exitcode=99"});
  std::string why;
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  // Through the first rest and into the halves moving apart: the picture shows them
  // joined at the rest, and apart once it is over.
  ASSERT_TRUE(probe.WaitFor([&] { return HalvesJoined(probe, program.window()) == true; }))
      << "the picture never showed the halves joined";
  ASSERT_TRUE(probe.WaitFor([&] { return HalvesJoined(probe, program.window()) == false; }))
      << "the halves never moved apart after the first rest";
  ASSERT_TRUE(program.WaitUntilFocused()) << "the window never got the keyboard focus";
  std::string errors;
  ASSERT_EQ(RunToEnd({"xdotool", "key", "Escape"}, &errors), 0) << errors;

  const std::optional<int> status = program.process().WaitForExit(Patience);
  const std::string report = program.process().Stderr();
  std::cout << "memory checker:\n" << Summary(report);
  ASSERT_TRUE(status) << "the program is still running";
  // 99 is the checker's own status for errors or leaks found.
  EXPECT_EQ(*status, 0) << report;
  EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
}

}  // namespace
