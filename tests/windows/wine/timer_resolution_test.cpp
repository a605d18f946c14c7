// The Windows program's pace: it asks for a 1 ms timer resolution before its window sees
// its first event and gives it back after the last, once each. Wine's relay trace, limited
// to the two calls, shows what the running program calls and with which value.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <sstream>

#include "command_output.h"
#include "person_endings.h"
#include "private_desktop.h"
#include "running_program.h"

namespace {

constexpr const char* DebugSettings = "HKCU\\Software\\Wine\\Debug";
constexpr const char* TracedCalls = "winmm.timeBeginPeriod;winmm.timeEndPeriod";

bool RunWineRegistry(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"wine", "reg"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::string why;
  const std::optional<CommandOutput> result = RunForOutput(command, &why);
  EXPECT_TRUE(result) << why;
  return result && result->status == 0;
}

// The positions of the lines that match.
std::vector<size_t> Matching(const std::vector<std::string>& lines, const std::regex& pattern) {
  std::vector<size_t> positions;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (std::regex_search(lines[i], pattern)) positions.push_back(i);
  }
  return positions;
}

class WindowsProgramPace : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunWineRegistry(
        {"add", DebugSettings, "/v", "RelayInclude", "/t", "REG_SZ", "/d", TracedCalls, "/f"}));
  }
  void TearDown() override {
    RunWineRegistry({"delete", DebugSettings, "/v", "RelayInclude", "/f"});
  }

  // The program run to its end by Escape; the lines of the relay trace on its stderr: the
  // two calls, their returns, and every call of a window procedure with a message.
  std::vector<std::string> TracedLines() {
    const std::string quiet = getenv("WINEDEBUG") ? getenv("WINEDEBUG") : "";
    setenv("WINEDEBUG", "-all,+relay", 1);
    DesktopProbe probe(PrivateDesktop::DisplayName());
    RunningProgram program(probe, PrivateDesktop::DisplayName(), {"wine"});
    setenv("WINEDEBUG", quiet.c_str(), 1);

    std::string why;
    EXPECT_TRUE(program.WaitUntilShown(&why)) << why;
    EXPECT_TRUE(program.WaitUntilFocused()) << "the window never got the keyboard focus";
    EXPECT_TRUE(PressKeys("Escape"));
    EXPECT_EQ(program.process().WaitForExit(Patience), 0);
    std::istringstream trace(program.process().Stderr());
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(WindowsProgramPace, AsksForAOneMillisecondTimerResolutionForTheWholeOfItsRun) {
  const std::vector<std::string> lines = TracedLines();
  const std::vector<size_t> begins =
      Matching(lines, std::regex(R"(Call winmm\.timeBeginPeriod\(0*1\))"));
  const std::vector<size_t> ends =
      Matching(lines, std::regex(R"(Call winmm\.timeEndPeriod\(0*1\))"));
  const std::vector<size_t> events =
      Matching(lines, std::regex(R"(Call (window|dialog) proc .*msg=)"));
  ASSERT_EQ(begins.size(), 1u) << "timeBeginPeriod(1) is called " << begins.size() << " times";
  ASSERT_EQ(ends.size(), 1u) << "timeEndPeriod(1) is called " << ends.size() << " times";
  ASSERT_FALSE(events.empty()) << "the trace shows none of the window's events";
  EXPECT_LT(begins.front(), events.front()) << "the resolution is asked for only after:\n"
                                            << lines[events.front()];
  EXPECT_GT(ends.front(), events.back()) << "the resolution is given back before:\n"
                                         << lines[events.back()];
  // The request was granted, so the ending matches it.
  const std::vector<size_t> granted =
      Matching(lines, std::regex(R"(Ret  winmm\.timeBeginPeriod\(\) retval=0+ )"));
  EXPECT_EQ(granted.size(), 1u);
}

}  // namespace
