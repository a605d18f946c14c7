// Whoever asks and however, the window keeps its 640x480 client area, its frame and its
// place, and shows a whole picture afterwards: full screen and maximised are refused like
// any other size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>

#include "shown_program.h"
#include "window_managers.h"

namespace {

using platform::raster::Rgb;

constexpr WindowSize ClientSize{640, 480};
// What the server shows where the program has not drawn.
constexpr Rgb ButtonFace{240, 240, 240};

constexpr long Add = 1;
constexpr long Toggle = 2;
constexpr long FromApplication = 1;
constexpr long FromPager = 2;

struct SizeRequest {
  const char* name;
  std::function<void(const DesktopProbe& probe, WindowId window)> ask;
};

void PrintTo(const SizeRequest& request, std::ostream* out) {
  *out << request.name;
}

std::function<void(const DesktopProbe&, WindowId)> StateRequest(long action, const char* first,
                                                                const char* second, long source) {
  return [=](const DesktopProbe& probe, WindowId window) {
    probe.SendToRoot(
        window, "_NET_WM_STATE",
        {action, probe.AtomValue(first), second ? probe.AtomValue(second) : 0, source, 0});
  };
}

// A tool a person or a script uses, run on the private desktop.
std::function<void(const DesktopProbe&, WindowId)> Tool(std::vector<std::string> arguments) {
  return [=](const DesktopProbe&, WindowId window) {
    std::vector<std::string> command = arguments;
    // The window goes where the tool's arguments say "WINDOW".
    for (std::string& argument : command) {
      if (argument == "WINDOW") argument = std::to_string(window);
    }
    std::string errors;
    EXPECT_EQ(RunToEnd(command, &errors), 0) << command[0] << ": " << errors;
  };
}

void DoubleClickTheCaption(const DesktopProbe& probe, WindowId window) {
  const ScreenRect outer = probe.OuterRect(window);
  const Extents frame = probe.FrameOf(window);
  ASSERT_GT(frame.top, 0) << "no caption to click";
  const int x = outer.left + outer.width / 2;
  const int y = outer.top + frame.top / 2;
  std::string errors;
  // The pointer rests on the caption a moment first, as a hand's does.
  EXPECT_EQ(RunToEnd({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "sleep", "0.2",
                      "click", "--repeat", "2", "--delay", "80", "1"},
                     &errors),
            0)
      << errors;
}

constexpr long NorthWestGravity = 1;
constexpr long HasWidth = 1L << 10;
constexpr long HasHeight = 1L << 11;
constexpr long MoveResizeFromPager = 2L << 12;

const SizeRequest Requests[] = {
    {"Wmctrl", Tool({"wmctrl", "-i", "-r", "WINDOW", "-e", "0,-1,-1,800,600"})},
    {"XdotoolWindowSize", Tool({"xdotool", "windowsize", "WINDOW", "800", "600"})},
    {"MoveResizeMessage",
     [](const DesktopProbe& probe, WindowId window) {
       probe.SendToRoot(
           window, "_NET_MOVERESIZE_WINDOW",
           {NorthWestGravity | HasWidth | HasHeight | MoveResizeFromPager, 0, 0, 900, 700});
     }},
    {"CaptionDoubleClicked", DoubleClickTheCaption},
    {"FullScreen", StateRequest(Add, "_NET_WM_STATE_FULLSCREEN", nullptr, FromApplication)},
    {"FullScreenFromPager", StateRequest(Add, "_NET_WM_STATE_FULLSCREEN", nullptr, FromPager)},
    {"FullScreenToggled", StateRequest(Toggle, "_NET_WM_STATE_FULLSCREEN", nullptr, FromPager)},
    {"Maximised",
     StateRequest(Add, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", FromPager)},
    {"MaximisedTall", StateRequest(Add, "_NET_WM_STATE_MAXIMIZED_VERT", nullptr, FromPager)},
    {"MaximisedWide", StateRequest(Toggle, "_NET_WM_STATE_MAXIMIZED_HORZ", nullptr, FromPager)},
    {"WholeScreenByConfigure",
     [](const DesktopProbe& probe, WindowId window) {
       probe.RequestSize(window, probe.ScreenWidth(), probe.ScreenHeight());
     }},
};

class SizeRequests : public ShownProgram, public testing::WithParamInterface<SizeRequest> {};

bool InSizeState(const DesktopProbe& probe, WindowId window) {
  const std::vector<std::string> states = probe.AtomNames(window, "_NET_WM_STATE");
  return std::any_of(states.begin(), states.end(), [](const std::string& state) {
    return state == "_NET_WM_STATE_FULLSCREEN" || state == "_NET_WM_STATE_MAXIMIZED_VERT" ||
           state == "_NET_WM_STATE_MAXIMIZED_HORZ";
  });
}

// Whether the client area shows the program's picture all over, none of the background.
bool ShowsAWholePicture(const DesktopProbe& probe, WindowId window) {
  const std::optional<std::vector<Rgb>> shot = probe.Screenshot(window);
  return shot && shot->size() == 640u * 480u &&
         std::none_of(shot->begin(), shot->end(), [](Rgb pixel) { return pixel == ButtonFace; });
}

TEST_P(SizeRequests, LeaveTheWindowAsItWas) {
  SKIP_WHERE_THE_WINDOW_MANAGER_CANNOT(std::string("SizeRequest.") + GetParam().name);
  ASSERT_TRUE(program_.WaitUntilSettled());
  const ScreenRect before = probe_.ClientRect(window());
  const Extents frame = probe_.FrameOf(window());

  GetParam().ask(probe_, window());
  // What the window manager made of it, for the record: the sizes the window went
  // through on the way back.
  std::set<std::pair<int, int>> sizes;
  const auto noteSize = [&] {
    if (std::optional<WindowSize> size = probe_.SizeOf(window())) {
      sizes.insert({size->width, size->height});
    }
    return false;
  };
  probe_.WaitFor(noteSize, std::chrono::milliseconds(200));
  ASSERT_TRUE(probe_.RoundTripThroughWindowManager());
  std::ostringstream seen;
  for (const auto& [width, height] : sizes) seen << " " << width << "x" << height;
  std::cout << ChosenWindowManager().name << ", " << GetParam().name << ": sizes seen" << seen.str()
            << "\n";
  RecordProperty("sizes_seen", seen.str());
  // A window manager may grant the state for a moment; the window hands it back.
  EXPECT_TRUE(probe_.WaitFor([&] { return !InSizeState(probe_, window()); }))
      << "the window stays full-screen or maximised";
  ASSERT_TRUE(probe_.RoundTripThroughWindowManager());

  // The window puts its size back when it next looks at its events, after a rest at the
  // latest.
  EXPECT_TRUE(probe_.WaitFor([&] { return probe_.SizeOf(window()) == ClientSize; }))
      << "the client area does not go back to 640x480";
  ASSERT_TRUE(probe_.RoundTripThroughWindowManager());
  // Back in its frame, where it was, where the window manager keeps the place in the X
  // server.
  if (const std::optional<std::string> reason = KnownShortcoming("SizeRequest.BackInPlace")) {
    std::cout << ChosenWindowManager().name << " cannot pass the check of the place: " << *reason
              << "\n";
  } else {
    const ScreenRect after = probe_.ClientRect(window());
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    const Extents frameAfter = probe_.FrameOf(window());
    EXPECT_EQ(frameAfter.top, frame.top);
    EXPECT_EQ(frameAfter.left, frame.left);
  }
  // A rest may hold the repair back for half a second.
  EXPECT_TRUE(probe_.WaitFor([&] { return ShowsAWholePicture(probe_, window()); }))
      << "the client area shows background beside the picture";
}

INSTANTIATE_TEST_SUITE_P(AnyWay, SizeRequests, testing::ValuesIn(Requests),
                         [](const testing::TestParamInfo<SizeRequest>& info) {
                           return info.param.name;
                         });

}  // namespace
