// The idle loop's wake-up reads the X connection only when something may have come: a
// poll after a sleep that watched the connection to its end reads nothing. This checks
// the other side of that saving: an event that comes while the loop idles, with nothing
// sent by the program meanwhile, still reaches the platform at the next turns of the loop.
// Right after a present, the loop's sleep leaves the connection unwatched until the
// image's completion has been read; what comes meanwhile is heard all the same.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "in_process_backend.h"
#include "other_client.h"
#include "platform/portable/clock/clock.h"
#include "platform/raster/pixel_area.h"
#include "private_desktop.h"

namespace {

using platform::display::NativeEvent;
using platform::display::NativeEventKind;
using platform::display::NativeWindow;

class Recorder final : public platform::display::EventSink {
 public:
  void OnNativeEvent(NativeWindow&, const NativeEvent& event) override {
    kinds.push_back(event.kind);
  }
  std::vector<NativeEventKind> kinds;
};

// One turn of the idle loop: a poll, then a sleep of 1 ms on the display.
void IdleTurn(platform::display::DisplayBackend& display, Recorder& heard) {
  display.PollEvents(heard);
  platform::Clock& clock = platform::CurrentClock();
  display.SleepUntil(clock, clock.NowNs() + platform::NanosecondsPerMillisecond);
}

bool Heard(const Recorder& heard, NativeEventKind kind) {
  for (NativeEventKind k : heard.kinds) {
    if (k == kind) return true;
  }
  return false;
}

TEST(IdleWakeUp, AnEventThatComesWhileIdlingIsHeard) {
  std::string error;
  std::unique_ptr<platform::display::DisplayBackend> display =
      OpenX11BackendOn(PrivateDesktop::DisplayName(), &error);
  ASSERT_TRUE(display) << error;
  std::unique_ptr<NativeWindow> window = display->CreateTopLevel("Idle", 64, 48, &error);
  ASSERT_TRUE(window) << error;
  OtherClient other(PrivateDesktop::DisplayName());
  const WindowId id = other.WindowOfProcess(getpid());
  ASSERT_NE(id, 0u) << "the window is nowhere on the screen";
  DesktopProbe probe(PrivateDesktop::DisplayName());

  // What making the window brings is heard first, and the loop settles into idling.
  Recorder heard;
  for (int turn = 0; turn < 50; ++turn) IdleTurn(*display, heard);
  heard.kinds.clear();

  other.AskToClose(id);
  const bool closeHeard = probe.WaitFor([&] {
    IdleTurn(*display, heard);
    return Heard(heard, NativeEventKind::CloseRequested);
  });
  EXPECT_TRUE(closeHeard) << "the close request never reached the platform";
}

TEST(IdleWakeUp, AnEventThatComesJustAfterAPresentIsHeard) {
  std::string error;
  std::unique_ptr<platform::display::DisplayBackend> display =
      OpenX11BackendOn(PrivateDesktop::DisplayName(), &error);
  ASSERT_TRUE(display) << error;
  std::unique_ptr<NativeWindow> window = display->CreateTopLevel("Idle", 640, 480, &error);
  ASSERT_TRUE(window) << error;
  window->Show();  // the server copies into a window on the screen, which takes a while
  OtherClient other(PrivateDesktop::DisplayName());
  const WindowId id = other.WindowOfProcess(getpid());
  ASSERT_NE(id, 0u) << "the window is nowhere on the screen";
  DesktopProbe probe(PrivateDesktop::DisplayName());
  std::unique_ptr<platform::display::NativeImage> image = window->CreateImage(640, 480);
  ASSERT_TRUE(image);

  Recorder heard;
  for (int turn = 0; turn < 50; ++turn) IdleTurn(*display, heard);
  heard.kinds.clear();

  // The turn right after the presents finds a completion still to come (the server is
  // still copying the whole window over and over), and the close request follows.
  platform::raster::PixelArea whole;
  whole.Add({0, 0, 640, 480});
  for (int present = 0; present < 4; ++present) {
    ASSERT_GT(window->Present(*image, 0, 0, whole), 0);
  }
  IdleTurn(*display, heard);
  other.AskToClose(id);
  const bool closeHeard = probe.WaitFor([&] {
    IdleTurn(*display, heard);
    return Heard(heard, NativeEventKind::CloseRequested);
  });
  EXPECT_TRUE(closeHeard) << "the close request never reached the platform";
}

}  // namespace
