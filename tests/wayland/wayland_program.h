// The program on the chosen Wayland compositor: started natively (WAYLAND_DISPLAY set and
// no DISPLAY), and watched on the compositor's screen.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "child_process.h"
#include "compositor.h"
#include "png_file.h"
#include "protocol_watch.h"

// The compositor that the tests of the binary share: up before the first test, gone after
// the last.
class SharedCompositorEnvironment : public testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

 private:
  std::unique_ptr<Compositor> compositor_;
};

Compositor& SharedCompositor();

// Sets the shared compositor's scale for as long as it lives, where the compositor can
// change it while it runs, and puts scale 1 back.
class ScaleForATest {
 public:
  ScaleForATest(int scale, std::string* why) : set_(SharedCompositor().SetScale(scale, why)) {}
  ~ScaleForATest() {
    std::string why;
    if (set_) SharedCompositor().SetScale(1, &why);
  }
  ScaleForATest(const ScaleForATest&) = delete;
  ScaleForATest& operator=(const ScaleForATest&) = delete;
  bool set() const { return set_; }

 private:
  bool set_;
};

// The frame tool's picture of the split offset 0, made once.
const RgbImage& FrameOfOffsetZero();

class WaylandProgram {
 public:
  // Started on `compositor`; through `watch` where one is given, whose socket it then
  // connects to instead of the compositor's.
  explicit WaylandProgram(const Compositor& compositor, const ProtocolWatch* watch = nullptr);

  // Waits until the program's picture is on the screen at a rest (the frame of offset 0,
  // whose dark panel's corner places the client area exactly: in any other frame the panel
  // has moved with its half) and returns where its client area lies there; none, with the
  // reason, if it never came (or the program ended first). A look that comes after the
  // first rest waits for the next.
  std::optional<ScreenRect> WaitUntilShown(std::string* why);

  ChildProcess& process() { return *process_; }
  // When the program was started.
  std::chrono::steady_clock::time_point started() const { return started_; }

 private:
  const Compositor& compositor_;
  std::chrono::steady_clock::time_point started_;
  std::unique_ptr<ChildProcess> process_;
};

// The client area at `area` as the screen shows it now, compared with the picture of
// offset 0 at the compositor's scale: empty when it is that picture exactly.
std::string DifferencesFromFrameZero(const Compositor& compositor, const RgbImage& screen,
                                     const ScreenRect& area);
