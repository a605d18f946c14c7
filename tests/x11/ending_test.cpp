// The ways a person ends the program, each of which must end it cleanly with status 0,
// and a key that must not end it.
#include <gtest/gtest.h>

#include <chrono>

#include "person_endings.h"
#include "running_program.h"
#include "shown_program.h"
#include "window_managers.h"

namespace {

class ProgramEnding : public ShownProgram, public testing::WithParamInterface<Ending> {};

TEST_P(ProgramEnding, EndsWithStatusZeroAndNothingOnStderr) {
  SKIP_WHERE_THE_WINDOW_MANAGER_CANNOT(std::string("Ending.") + GetParam().name);
  ASSERT_TRUE(program_.WaitUntilFocused()) << "the window never got the keyboard focus";
  ASSERT_TRUE(GetParam().act(probe_, window()));
  const std::optional<int> status =
      EndedOrTriedAgain(program_.process(), ChosenWindowManager().name, GetParam().name,
                        [&] { return GetParam().act(probe_, window()); });
  ASSERT_TRUE(status) << "the program is still running, or the second try could not be made";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(program_.process().Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(PersonEndsIt, ProgramEnding, testing::ValuesIn(PersonEndings()),
                         [](const testing::TestParamInfo<Ending>& info) {
                           return info.param.name;
                         });

// The close box clicked with the pointer, as a person does: the last button at the right
// end of the caption, a square as tall as the caption, on every desktop the tests know.
bool ClickTheCloseBox(const DesktopProbe& probe, WindowId window) {
  // The window has moved for its frame, if it had to, by now.
  if (!probe.RoundTripThroughWindowManager()) return false;
  const ScreenRect outer = probe.OuterRect(window);
  const Extents frame = probe.FrameOf(window);
  if (frame.top <= 0) return false;
  const int x = outer.left + outer.width - frame.top / 2 - 1;
  const int y = outer.top + frame.top / 2;
  std::string errors;
  // The pointer comes along the caption and rests on the box a moment before the click, as
  // a hand's does; some window managers take a click only on a button the pointer has
  // entered.
  return RunToEnd({"xdotool", "mousemove", std::to_string(x - frame.top), std::to_string(y),
                   "sleep", "0.1", "mousemove", std::to_string(x), std::to_string(y), "sleep",
                   "0.2", "click", "1"},
                  &errors) == 0;
}

const Ending FrameEndings[] = {{"CloseBoxClicked", ClickTheCloseBox}};

INSTANTIATE_TEST_SUITE_P(PersonUsesTheFrame, ProgramEnding, testing::ValuesIn(FrameEndings),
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
