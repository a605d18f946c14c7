// The ways a person ends the program under the compositor, each of which must end it with
// status 0 and nothing on stderr; Enter, which must not; and the compositor going away,
// which ends it with status 1 and one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <optional>

#include "person_endings.h"
#include "wayland_program.h"

namespace {

struct WaylandEnding {
  const char* name;
  // Does what the person does; false, with the reason, if that could not be done.
  std::function<bool(const Compositor&, const ScreenRect& clientArea, std::string* why)> act;
};

void PrintTo(const WaylandEnding& ending, std::ostream* out) {
  *out << ending.name;
}

const WaylandEnding Endings[] = {
    {"Escape", [](const Compositor& c, const ScreenRect&,
                  std::string* why) { return c.Press(Key::Escape, why); }},
    {"AltF4", [](const Compositor& c, const ScreenRect&,
                 std::string* why) { return c.Press(Key::AltF4, why); }},
    // swaymsg kill, kwin's close of the active window, the close box of libdecor's frame
    // clicked under mutter and weston.
    {"CompositorsClose", [](const Compositor& c, const ScreenRect& area,
                            std::string* why) { return c.CloseWindow(area, why); }},
};

class WaylandProgramEnding : public testing::TestWithParam<WaylandEnding> {};

TEST_P(WaylandProgramEnding, EndsWithStatusZeroAndNothingOnStderr) {
  Compositor& compositor = SharedCompositor();
  WaylandProgram program(compositor);
  std::string why;
  const std::optional<ScreenRect> area = program.WaitUntilShown(&why);
  ASSERT_TRUE(area) << why;
  ASSERT_TRUE(compositor.Focus(*area, &why)) << why;
  ASSERT_TRUE(GetParam().act(compositor, *area, &why)) << why;
  const std::optional<int> status = EndedOrTriedAgain(
      program.process(), Compositor::Chosen(), GetParam().name,
      [&] { return compositor.Focus(*area, &why) && GetParam().act(compositor, *area, &why); });
  ASSERT_TRUE(status) << "the program is still running";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(program.process().Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(PersonEndsIt, WaylandProgramEnding, testing::ValuesIn(Endings),
                         [](const testing::TestParamInfo<WaylandEnding>& info) {
                           return info.param.name;
                         });

// After a click on libdecor's caption bar, which gives the keyboard focus to the caption's
// own surface, Escape and Alt+F4 still end the program: that surface is the window's.
class WaylandKeysAfterCaption : public testing::TestWithParam<Key> {};

TEST_P(WaylandKeysAfterCaption, EndTheProgramWithStatusZero) {
  Compositor& compositor = SharedCompositor();
  if (!compositor.FramedByLibdecor()) {
    GTEST_SKIP() << compositor.name() << " draws the window's frame itself, with no caption of "
                 << "libdecor's to click";
  }
  WaylandProgram program(compositor);
  std::string why;
  const std::optional<ScreenRect> area = program.WaitUntilShown(&why);
  ASSERT_TRUE(area) << why;
  ASSERT_TRUE(compositor.ClickCaption(*area, &why)) << why;
  ASSERT_TRUE(compositor.Press(GetParam(), &why)) << why;
  const std::optional<int> status = EndedOrTriedAgain(
      program.process(), Compositor::Chosen(), "click on the caption and the key",
      [&] { return compositor.ClickCaption(*area, &why) && compositor.Press(GetParam(), &why); });
  ASSERT_TRUE(status) << "the program is still running";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(program.process().Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(CaptionClicked, WaylandKeysAfterCaption,
                         testing::Values(Key::Escape, Key::AltF4),
                         [](const testing::TestParamInfo<Key>& info) {
                           return std::string(info.param == Key::Escape ? "Escape" : "AltF4");
                         });

TEST(WaylandEnterKey, DoesNotEndTheProgram) {
  Compositor& compositor = SharedCompositor();
  WaylandProgram program(compositor);
  std::string why;
  const std::optional<ScreenRect> area = program.WaitUntilShown(&why);
  ASSERT_TRUE(area) << why;
  ASSERT_TRUE(compositor.Focus(*area, &why)) << why;
  ASSERT_TRUE(compositor.Press(Key::Enter, &why)) << why;
  // A while for the key to arrive and be handled; ending only later would go unnoticed,
  // which is the price of not timing anything.
  EXPECT_FALSE(program.process().WaitForExit(std::chrono::seconds(2))) << "Enter ended the program";
  // The program still answers the keyboard afterwards.
  ASSERT_TRUE(compositor.Press(Key::Escape, &why)) << why;
  EXPECT_EQ(
      EndedOrTriedAgain(
          program.process(), Compositor::Chosen(), "Escape after Enter",
          [&] { return compositor.Focus(*area, &why) && compositor.Press(Key::Escape, &why); }),
      0);
}

// The compositor ends under the program, as a crash of the session does: a compositor of
// the test's own, so that the others go on.
TEST(WaylandCompositorLoss, EndsTheProgramWithStatusOneAndOneLine) {
  std::string why;
  const std::unique_ptr<Compositor> compositor = Compositor::Start(Compositor::Chosen(), &why);
  ASSERT_TRUE(compositor) << why;
  WaylandProgram program(*compositor);
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  compositor->Kill();
  const std::optional<int> status = program.process().WaitForExit(Patience);
  ASSERT_TRUE(status) << "the program is still running";
  EXPECT_EQ(*status, 1);
  const std::string errors = program.process().Stderr();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_TRUE(!errors.empty() && errors.back() == '\n') << errors;
  std::cout << compositor->name() << " gone: " << errors;
}

}  // namespace
