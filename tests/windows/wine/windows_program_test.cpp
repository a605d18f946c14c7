// quorvantel.exe, the program cross-built for Windows, run under wine on the private
// desktop and driven as a person would: its window, the ways of ending it, and its first
// frame against the frame tool's picture. And the event-flow checks on the platform's
// own dialog manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "first_rest.h"
#include "person_endings.h"
#include "private_desktop.h"
#include "running_program.h"
#include "shown_program.h"

namespace {

constexpr int ClientWidth = 640;
constexpr int ClientHeight = 480;

// The program started through wine's launcher, its window on the screen.
class WindowsProgram : public ShownProgram {
 protected:
  WindowsProgram() : ShownProgram({"wine"}) {}
};

TEST_F(WindowsProgram, OpensAWindowCaptionedQuorvantelWithAClientAreaOf640x480) {
  EXPECT_EQ(probe_.Text(window(), "_NET_WM_NAME"), "Quorvantel");
  const ScreenRect client = probe_.ClientRect(window());
  EXPECT_EQ(client.width, ClientWidth);
  EXPECT_EQ(client.height, ClientHeight);

  // A caption with a close box, and no resizing or maximising.
  std::vector<std::string> actions;
  ASSERT_TRUE(probe_.WaitFor([&] {
    actions = probe_.AtomNames(window(), "_NET_WM_ALLOWED_ACTIONS");
    return !actions.empty();
  }));
  auto offers = [&](const char* action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
  };
  EXPECT_TRUE(offers("_NET_WM_ACTION_CLOSE"));
  for (const char* refused :
       {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
    EXPECT_FALSE(offers(refused)) << refused;
  }

  ASSERT_TRUE(program_.WaitUntilFocused()) << "the window never got the keyboard focus";
  ASSERT_TRUE(PressKeys("Escape"));
  EXPECT_EQ(program_.process().WaitForExit(Patience), 0);
}

class WindowsProgramEnding : public WindowsProgram, public testing::WithParamInterface<Ending> {};

TEST_P(WindowsProgramEnding, EndsWithStatusZero) {
  ASSERT_TRUE(program_.WaitUntilFocused()) << "the window never got the keyboard focus";
  ASSERT_TRUE(GetParam().act(probe_, window()));
  const std::optional<int> status = program_.process().WaitForExit(Patience);
  ASSERT_TRUE(status) << "the program is still running";
  EXPECT_EQ(*status, 0) << program_.process().Stderr();
}

INSTANTIATE_TEST_SUITE_P(PersonEndsIt, WindowsProgramEnding, testing::ValuesIn(PersonEndings()),
                         [](const testing::TestParamInfo<Ending>& info) {
                           return info.param.name;
                         });

TEST_F(WindowsProgram, EnterDoesNotEndIt) {
  ASSERT_TRUE(program_.WaitUntilFocused()) << "the window never got the keyboard focus";
  ASSERT_TRUE(PressKeys("Return"));
  // A while for the key to arrive and be handled; ending only later would go unnoticed,
  // which is the price of not timing anything.
  EXPECT_FALSE(program_.process().WaitForExit(std::chrono::seconds(2))) << "Enter ended it";
  ASSERT_TRUE(PressKeys("Escape"));
  EXPECT_EQ(program_.process().WaitForExit(Patience), 0);
}

TEST(WindowsReferenceFrame, FirstRestShowsTheFrameOfOffsetZero) {
  CheckFirstRestShowsTheFrameOfOffsetZero();
}

// The event-flow checks on the platform's dialog manager and message queue: their report
// goes to the test's output.
TEST(WindowsEventFlow, AgreesWithTheProjectsOwnMessageCore) {
  ChildProcess checks(ChildOptions{{"wine", QUORVANTEL_EVENT_FLOW_CHECK}, {}, -1, false});
  const std::optional<int> status = checks.WaitForExit(std::chrono::minutes(2));
  ASSERT_TRUE(status) << "the checks are still running";
  EXPECT_EQ(*status, 0) << checks.Stderr();
}

}  // namespace
