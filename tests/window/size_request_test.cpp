// Whoever asks and however, the window keeps its 640x480 client area, its frame and its
// place: full screen and maximised are refused like any other size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "shown_program.h"

namespace {

constexpr WindowSize ClientSize{640, 480};

// The first item of a _NET_WM_STATE message is the action: 1 adds the state, 2 toggles it. The
// fourth is the source of the request: 1 for an application, 2 for a pager.
constexpr long Add = 1;
constexpr long Toggle = 2;
constexpr long FromApplication = 1;
constexpr long FromPager = 2;

struct SizeRequest {
  const char* name;
  std::function<void(const DesktopProbe& probe, WindowId window)> ask;
};

// GoogleTest finds this by the argument's type and prints the name for a failed case instead of
// the struct's raw bytes.
void PrintTo(const SizeRequest& request, std::ostream* out) {
  *out << request.name;
}

std::function<void(const DesktopProbe&, WindowId)> StateRequest(long action, const char* first,
                                                                const char* second, long source) {
  // Everything is captured by copy, since the function outlives this call; the names are copied as
  // pointers, so they must stay valid, as literals do. Atoms are looked up only when the request
  // is made, because the table below is built before there is a display to ask.
  return [=](const DesktopProbe& probe, WindowId window) {
    probe.SendToRoot(
        window, "_NET_WM_STATE",
        {action, probe.AtomValue(first), second ? probe.AtomValue(second) : 0, source, 0});
  };
}

const SizeRequest Requests[] = {
    {"FullScreen", StateRequest(Add, "_NET_WM_STATE_FULLSCREEN", nullptr, FromApplication)},
    {"FullScreenFromPager", StateRequest(Add, "_NET_WM_STATE_FULLSCREEN", nullptr, FromPager)},
    {"FullScreenToggled", StateRequest(Toggle, "_NET_WM_STATE_FULLSCREEN", nullptr, FromPager)},
    {"Maximised",
     StateRequest(Add, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", FromPager)},
    {"MaximisedTall", StateRequest(Add, "_NET_WM_STATE_MAXIMIZED_VERT", nullptr, FromPager)},
    {"MaximisedWide", StateRequest(Toggle, "_NET_WM_STATE_MAXIMIZED_HORZ", nullptr, FromPager)},
    {"WholeScreenByConfigure",
     [](const DesktopProbe& probe, WindowId window) {
       // Asks for a plain size and names no state: on a 1280x1024 screen, for 1280x1024.
       probe.RequestSize(window, probe.ScreenWidth(), probe.ScreenHeight());
     }},
};

class SizeRequests : public ShownProgram, public testing::WithParamInterface<SizeRequest> {};

// One direction is enough: a window maximised only in height counts too.
bool InSizeState(const DesktopProbe& probe, WindowId window) {
  const std::vector<std::string> states = probe.AtomNames(window, "_NET_WM_STATE");
  return std::any_of(states.begin(), states.end(), [](const std::string& state) {
    return state == "_NET_WM_STATE_FULLSCREEN" || state == "_NET_WM_STATE_MAXIMIZED_VERT" ||
           state == "_NET_WM_STATE_MAXIMIZED_HORZ";
  });
}

TEST_P(SizeRequests, LeaveTheWindowAsItWas) {
  ASSERT_TRUE(program_.WaitUntilSettled());
  const ScreenRect before = probe_.ClientRect(window());
  ASSERT_TRUE(probe_.WaitFor([&] { return probe_.FrameExtents(window()).has_value(); }));
  const Extents frame = *probe_.FrameExtents(window());

  GetParam().ask(probe_, window());
  // Without this wait the check below could pass at once, before the window manager had acted on
  // the request.
  ASSERT_TRUE(probe_.RoundTripThroughWindowManager());
  // A window manager may grant the state for a moment; the window hands it back.
  EXPECT_TRUE(probe_.WaitFor([&] { return !InSizeState(probe_, window()); }))
      << "the window stays full-screen or maximised";
  ASSERT_TRUE(probe_.RoundTripThroughWindowManager());

  EXPECT_EQ(probe_.SizeOf(window()), ClientSize);
  // Back in its frame, where it was.
  const ScreenRect after = probe_.ClientRect(window());
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  const std::optional<Extents> frameAfter = probe_.FrameExtents(window());
  ASSERT_TRUE(frameAfter);
  EXPECT_EQ(frameAfter->top, frame.top);
  EXPECT_EQ(frameAfter->left, frame.left);
}

INSTANTIATE_TEST_SUITE_P(AnyWay, SizeRequests, testing::ValuesIn(Requests),
                         [](const testing::TestParamInfo<SizeRequest>& info) {
                           // This ends the test's full name, as in
                           // AnyWay/SizeRequests.LeaveTheWindowAsItWas/Maximised, so each name
                           // must be unique and hold only letters, digits or underscores.
                           return info.param.name;
                         });

}  // namespace
