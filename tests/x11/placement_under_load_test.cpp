// Under a busy desktop the window appears where it stays: from the first moment it is on
// the screen it is at its centred place, frame included, and it never moves afterwards. A
// window that is mapped before its frame is known and moved once the frame is told is seen
// in one place and then another when the window manager is slow, so the place is sampled
// from the first viewable moment on, launch after launch, with every core kept busy.
//
// What a window manager shows of any new window on its own (kwin shows every one at (0, 0)
// for a moment) is no fault of the program's: a plain client that sets its place before
// its map and never moves itself is watched the same way first, and the places it goes
// through on the way to its last one are allowed to the program too.
//
// These launches take about a minute under each window manager and load every core, so
// they run in ctest entries of their own (x11_placement_<window manager>), one at a time
// (see tests/CMakeLists.txt), and are left out of the x11_tests_<window manager> entries.
#include <gtest/gtest.h>
// After the test framework, whose names Xlib's macros (None, Bool) would otherwise take.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sched.h>

#include <atomic>
#include <cmath>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "private_desktop.h"
#include "running_program.h"
#include "window_managers.h"
#include "window_mapping.h"

namespace {

constexpr std::size_t Launches = 20;
constexpr int PlainLaunches = 3;
// How long a launch is watched from the window's first viewable moment on, and how often
// its place is read.
constexpr std::chrono::milliseconds Watched{1500};
constexpr std::chrono::milliseconds SampleEvery{2};

struct Place {
  int x;
  int y;
  friend auto operator<=>(const Place&, const Place&) = default;
};

std::string Describe(const std::vector<Place>& places) {
  std::ostringstream text;
  for (std::size_t i = 0; i < places.size(); ++i) {
    text << (i ? ", then " : "") << "(" << places[i].x << ", " << places[i].y << ")";
  }
  return text.str();
}

// One busy thread for each core the test may run on, for as long as it lives.
class CpuBurners {
 public:
  CpuBurners() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 2;
    for (int i = 0; i < cores; ++i) {
      threads_.emplace_back([this] {
        volatile unsigned long spin = 0;
        while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
      });
    }
  }
  ~CpuBurners() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }
  CpuBurners(const CpuBurners&) = delete;
  CpuBurners& operator=(const CpuBurners&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// The places on the root window that the client area of `window` takes while it is
// viewable, each once, in order, from its first viewable moment until `Watched` later.
std::vector<Place> PlacesWhileViewable(Display* display, Window window) {
  std::vector<Place> places;
  std::optional<std::chrono::steady_clock::time_point> firstViewable;
  const auto giveUp = std::chrono::steady_clock::now() + Patience;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (firstViewable ? now - *firstViewable > Watched : now > giveUp) break;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
      if (!firstViewable) firstViewable = now;
      int x = 0;
      int y = 0;
      Window child = None;
      XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
      if (places.empty() || places.back() != Place{x, y}) places.push_back({x, y});
    }
    std::this_thread::sleep_for(SampleEvery);
  }
  return places;
}

// A client that sets its place in WM_NORMAL_HINTS before its map and never moves itself:
// the same fixed size as the program's window, its frame's corner asked for at (x, y).
std::vector<Place> PlainClientPlaces(Display* display, int x, int y) {
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, 640, 480, 0, 0, 0);
  XSizeHints hints{};
  hints.flags = USPosition | PPosition | PMinSize | PMaxSize | PWinGravity;
  hints.x = x;
  hints.y = y;
  hints.min_width = hints.max_width = 640;
  hints.min_height = hints.max_height = 480;
  hints.win_gravity = NorthWestGravity;
  XSetWMNormalHints(display, window, &hints);
  XStoreName(display, window, "plain client");
  XMapWindow(display, window);
  XFlush(display);
  const std::vector<Place> places = PlacesWhileViewable(display, window);
  XDestroyWindow(display, window);
  XSync(display, False);
  return places;
}

int FloorHalf(int value) {
  return static_cast<int>(std::floor(value / 2.0));
}

class UnderLoad : public testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(PrivateDesktop::DisplayName().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }

  Display* display_ = nullptr;
  DesktopProbe probe_{PrivateDesktop::DisplayName()};
};

// One launch of the program: the places it went through, and the centred one.
struct Launch {
  std::vector<Place> places;
  Place centred;
};

TEST_F(UnderLoad, TheWindowAppearsWhereItStays) {
  CpuBurners burners;
  const char* manager = ChosenWindowManager().name;

  // The first launch comes before anything else has been shown on this desktop, as a
  // person's first launch after the window manager started does; the plain client's
  // launches come after it, so that they do not warm the window manager up for it.
  std::vector<Launch> launches;
  const auto launchProgram = [&] {
    std::string why;
    MappingWatch watch(PrivateDesktop::DisplayName());
    RunningProgram program(probe_);
    const std::optional<MappingWatch::Mapped> mapped =
        watch.WaitForMapping(program.process().pid(), Patience, &why);
    ASSERT_TRUE(mapped) << "launch " << launches.size() + 1 << ": " << why;
    Launch launch;
    launch.places = PlacesWhileViewable(display_, mapped->window);
    ASSERT_FALSE(launch.places.empty())
        << "launch " << launches.size() + 1 << ": the window never came on the screen";
    const std::optional<ScreenRect> area = probe_.WorkArea();
    const ScreenRect outer = probe_.OuterRect(mapped->window);
    const Extents frame = probe_.FrameOf(mapped->window);
    const ScreenRect work =
        area ? *area : ScreenRect{0, 0, probe_.ScreenWidth(), probe_.ScreenHeight()};
    launch.centred = {FloorHalf(2 * work.left + work.width - outer.width) + frame.left,
                      FloorHalf(2 * work.top + work.height - outer.height) + frame.top};
    launches.push_back(launch);
    program.process().Stop();
  };
  ASSERT_NO_FATAL_FAILURE(launchProgram());

  // What the window manager shows of a plain client on its own, before its last place.
  std::set<Place> windowManagersOwn;
  for (int launch = 0; launch < PlainLaunches; ++launch) {
    const std::vector<Place> plain = PlainClientPlaces(display_, 300, 200);
    ASSERT_FALSE(plain.empty()) << "a plain client's window never came on the screen";
    windowManagersOwn.insert(plain.begin(), plain.end() - 1);
  }

  while (launches.size() < Launches) ASSERT_NO_FATAL_FAILURE(launchProgram());

  const std::optional<std::string> ownPlace = KnownShortcoming("CentredPlace");
  if (ownPlace) {
    std::cout << manager << " is not asked for the centred place: " << *ownPlace
              << "; only that the window stays where it first appears is checked\n";
  }
  int moved = 0;
  for (std::size_t number = 1; number <= launches.size(); ++number) {
    const Launch& launch = launches[number - 1];
    std::vector<Place> ownFirst;
    for (std::size_t i = 0; i + 1 < launch.places.size(); ++i) {
      if (!windowManagersOwn.count(launch.places[i])) ownFirst.push_back(launch.places[i]);
    }
    if (!ownFirst.empty()) ++moved;
    EXPECT_TRUE(ownFirst.empty()) << manager << ", launch " << number
                                  << ": the window went through " << Describe(launch.places)
                                  << "; a plain client goes through no place but its last "
                                  << "other than "
                                  << Describe({windowManagersOwn.begin(), windowManagersOwn.end()});
    if (!ownPlace) {
      EXPECT_NEAR(launch.places.back().x, launch.centred.x, 1) << manager << ", launch " << number;
      EXPECT_NEAR(launch.places.back().y, launch.centred.y, 1) << manager << ", launch " << number;
    }
  }
  std::cout << manager << ": " << moved << " of " << launches.size()
            << " launches under load went through a place of their own before their last\n";
}

}  // namespace
