#include "wayland_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "reference_frame.h"
#include "shown_picture.h"

namespace {

Compositor* shared = nullptr;

}  // namespace

void SharedCompositorEnvironment::SetUp() {
  std::string why;
  compositor_ = Compositor::Start(Compositor::Chosen(), &why);
  ASSERT_TRUE(compositor_) << why;
  shared = compositor_.get();
}

void SharedCompositorEnvironment::TearDown() {
  shared = nullptr;
  compositor_.reset();
}

Compositor& SharedCompositor() {
  if (!shared) {
    std::fprintf(stderr, "the shared compositor did not start\n");
    std::abort();
  }
  return *shared;
}

const RgbImage& FrameOfOffsetZero() {
  static const RgbImage picture = [] {
    std::string why;
    std::optional<RgbImage> made = FrameToolPicture("0", &why);
    if (!made) {
      std::fprintf(stderr, "the frame of offset 0: %s\n", why.c_str());
      std::abort();
    }
    return *made;
  }();
  return picture;
}

namespace {

// The program the tests start: the build's, or the installed one that
// QUORVANTEL_INSTALLED_PROGRAM names (the unpacked package's, from scripts/check-package.sh).
const char* ProgramUnderTest() {
  const char* installed = std::getenv("QUORVANTEL_INSTALLED_PROGRAM");
  return installed && *installed ? installed : QUORVANTEL_BINARY;
}

}  // namespace

namespace {

// Waits until no window with the program's picture is on the compositor's screen: the
// window of an earlier case goes a while after its program has ended (mutter still shows
// it for a moment, in its last frame), and a look for the new window would take it for
// that one, at another place. A window that stays fails the case here, with its place.
void WaitUntilNoProgramIsShown(const Compositor& compositor) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  std::string why;
  std::optional<ScreenRect> shown;
  for (;;) {
    const std::optional<RgbImage> screen = compositor.Screenshot(&why);
    if (screen) {
      shown = FindClientArea(*screen, FrameOfOffsetZero(), compositor.Scale());
      if (!shown) return;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error(
      shown ? "a window with the program's picture stayed on " + compositor.name() +
                  "'s screen, at (" + std::to_string(shown->left) + ", " +
                  std::to_string(shown->top) + "), where the case needs it clear"
            : "cannot look at " + compositor.name() + "'s screen: " + why);
}

}  // namespace

WaylandProgram::WaylandProgram(const Compositor& compositor, const ProtocolWatch* watch)
    : compositor_(compositor) {
  WaitUntilNoProgramIsShown(compositor);
  started_ = std::chrono::steady_clock::now();
  std::map<std::string, std::optional<std::string>> environment = compositor.ClientEnvironment();
  // A path names the socket itself, wherever it is.
  if (watch) environment["WAYLAND_DISPLAY"] = watch->SocketPath();
#ifdef QUORVANTEL_LEAK_SUPPRESSIONS
  environment["LSAN_OPTIONS"] = "print_suppressions=0:suppressions=" QUORVANTEL_LEAK_SUPPRESSIONS;
#endif
  process_ = std::make_unique<ChildProcess>(ChildOptions{{ProgramUnderTest()}, environment, -1});
}

std::optional<ScreenRect> WaylandProgram::WaitUntilShown(std::string* why) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  std::string lastWhy;
  while (std::chrono::steady_clock::now() < deadline) {
    if (const std::optional<int> status = process_->WaitForExit(std::chrono::milliseconds(0))) {
      *why = "the program ended with status " + std::to_string(*status) + " before showing:\n" +
             process_->Stderr();
      return std::nullopt;
    }
    const std::optional<RgbImage> screen = compositor_.Screenshot(&lastWhy);
    if (!screen) continue;
    const std::optional<ScreenRect> area =
        FindClientArea(*screen, FrameOfOffsetZero(), compositor_.Scale());
    if (area && DifferencesFromFrameZero(compositor_, *screen, *area).empty()) return area;
  }
  *why = "the program's picture never showed at a rest on " + compositor_.name() + "'s screen" +
         (lastWhy.empty() ? "" : " (" + lastWhy + ")") + "; its stderr:\n" + process_->Stderr();
  return std::nullopt;
}

std::string DifferencesFromFrameZero(const Compositor& compositor, const RgbImage& screen,
                                     const ScreenRect& area) {
  return ScaledPictureDifferences(screen, area, FrameOfOffsetZero(), compositor.Scale());
}
