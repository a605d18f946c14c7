// The ways a person ends the program, each of which must end it cleanly with status 0,
// and a key that must not end it.
#include <gtest/gtest.h>

#include <functional>

#include "shown_program.h"

namespace {

struct Ending {
  const char* name;
  // Does what the person does; false if that could not be done.
  std::function<bool(const DesktopProbe& probe, WindowId window)> act;
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

bool PressKeys(const char* keys) {
  std::string errors;
  return RunToEnd({"xdotool", "key", keys}, &errors) == 0;
}

const Ending Endings[] = {
    {"Escape", [](const DesktopProbe&, WindowId) { return PressKeys("Escape"); }},
    // The close box: the window manager is asked to close the window, and sends it
    // WM_DELETE_WINDOW.
    {"CloseBox",
     [](const DesktopProbe& probe, WindowId window) {
       constexpr long AnyTime = 0;
       constexpr long FromPager = 2;
       probe.SendToRoot(window, "_NET_CLOSE_WINDOW", {AnyTime, FromPager, 0, 0, 0});
       return true;
     }},
    // The window manager's own key for closing a window.
    {"AltF4", [](const DesktopProbe&, WindowId) { return PressKeys("alt+F4"); }},
};

class ProgramEnding : public ShownProgram, public testing::WithParamInterface<Ending> {};

TEST_P(ProgramEnding, EndsWithStatusZeroAndNothingOnStderr) {
  ASSERT_TRUE(program_.WaitUntilFocused()) << "the window never got the keyboard focus";
  ASSERT_TRUE(GetParam().act(probe_, window()));
  const std::optional<int> status = program_.process().WaitForExit(Patience);
  ASSERT_TRUE(status) << "the program is still running";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(program_.process().Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(PersonEndsIt, ProgramEnding, testing::ValuesIn(Endings),
                         [](const testing::TestParamInfo<Ending>& info) {
                           return info.param.name;
                         });

using EnterKey = ShownProgram;

TEST_F(EnterKey, DoesNotEndTheProgram) {
  ASSERT_TRUE(program_.WaitUntilFocused()) << "the window never got the keyboard focus";
  ASSERT_TRUE(PressKeys("Return"));
  // A while for the key to arrive and be handled; ending only later would go unnoticed,
  // which is the price of not timing anything.
  EXPECT_FALSE(program_.process().WaitForExit(std::chrono::seconds(2)))
      << "Enter ended the program";
  // The program still answers the keyboard afterwards.
  ASSERT_TRUE(PressKeys("Escape"));
  EXPECT_EQ(program_.process().WaitForExit(Patience), 0);
}

}  // namespace
