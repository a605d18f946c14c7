// When the X server goes away under the running program, wherever the program is at that
// moment, it ends at once with one line on stderr and status 1, and leaves no shared
// memory behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <thread>

#include "desktop_probe.h"
#include "private_desktop.h"
#include "running_program.h"

namespace {

using platform::raster::Rgb;

constexpr Rgb ButtonFace{240, 240, 240};

// Waits until `done` says yes, for at most Patience.
bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Whether the process is blocked in poll: with the server paused, that is the program
// waiting for something from the server (the program sleeps with nanosleep).
bool BlockedInPoll(pid_t process) {
  std::ifstream syscall("/proc/" + std::to_string(process) + "/syscall");
  long number = -1;
  syscall >> number;  // "running" reads as no number
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

bool ShowsSomethingDrawn(const DesktopProbe& probe, WindowId window) {
  const std::optional<std::vector<Rgb>> shot = probe.Screenshot(window);
  return shot &&
         std::any_of(shot->begin(), shot->end(), [](Rgb pixel) { return pixel != ButtonFace; });
}

struct Moment {
  const char* name;
  // Watches the window until the program is at the moment.
  std::function<bool(const DesktopProbe&, WindowId)> watch;
  // Then pauses the server and waits until the program waits for it.
  bool pauseServer;
};

void PrintTo(const Moment& moment, std::ostream* out) {
  *out << moment.name;
}

const Moment Moments[] = {
    // The first frame stays on the screen for the first rest of half a second.
    {"DuringTheFirstRest", ShowsSomethingDrawn, false},
    // Once the picture moves, the program is ticking and polling.
    {"WhilePolling",
     [](const DesktopProbe& probe, WindowId window) {
       std::optional<std::vector<Rgb>> first;
       return probe.WaitFor([&] {
         if (!ShowsSomethingDrawn(probe, window)) return false;
         first = probe.Screenshot(window);
         return first.has_value();
       }) && probe.WaitFor([&] { return probe.Screenshot(window) != first; });
     },
     false},
    // A paused server answers nothing: the program's next frame waits for the server to
    // finish reading the last one, and its requests wait for their replies.
    {"WaitingForTheServer", ShowsSomethingDrawn, true},
};

class ServerLoss : public testing::TestWithParam<Moment> {};

TEST_P(ServerLoss, EndsTheProgramWithOneLineAndStatusOneLeavingNoSharedMemory) {
  std::string why;
  std::unique_ptr<Desktop> desktop = Desktop::Start(Desktop::DefaultScreen, &why);
  ASSERT_TRUE(desktop) << why;
  // The probe's own connection would be lost with the server, so it goes first; the
  // program is used only through its process from then on.
  auto probe = std::make_unique<DesktopProbe>(desktop->DisplayName());
  RunningProgram program(*probe, desktop->DisplayName());
  ChildProcess& process = program.process();
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  ASSERT_TRUE(probe->WaitFor([&] { return GetParam().watch(*probe, program.window()); }))
      << "the program never got to the moment";
  probe.reset();
  const std::vector<SharedMemorySegment> segments = SharedMemoryCreatedBy(process.pid());
  if (GetParam().pauseServer) {
    kill(desktop->ServerPid(), SIGSTOP);
    ASSERT_TRUE(WaitUntil([&] { return BlockedInPoll(process.pid()); }))
        << "the program never waited for the paused server";
  }

  // Timed from the request to the server to end, so the server's own shutdown counts.
  const auto lost = std::chrono::steady_clock::now();
  desktop->EndServer();
  // The program must notice within a second; the bound is generous for loaded machines.
  const std::optional<int> status = process.WaitForExit(std::chrono::seconds(5));
  const auto took = std::chrono::steady_clock::now() - lost;
  RecordProperty(
      "ms_to_end",
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  ASSERT_TRUE(status) << "the program is still running after the server has gone";
  EXPECT_EQ(process.EndingSignal(), std::nullopt) << "the program died of a signal";
  EXPECT_EQ(*status, 1);

  const std::string errors = process.Stderr();
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "not one line:\n" << errors;
  EXPECT_EQ(errors.rfind("quorvantel: ", 0), 0u) << errors;
  EXPECT_NE(errors.find('"' + desktop->DisplayName() + '"'), std::string::npos)
      << "does not name the display:\n"
      << errors;

  // The segments were there, marked for removal, and went with the program.
  EXPECT_FALSE(segments.empty()) << "the program used no shared memory";
  for (const SharedMemorySegment& segment : segments) {
    EXPECT_TRUE(segment.markedForRemoval) << "segment " << segment.id;
  }
  EXPECT_TRUE(SharedMemoryCreatedBy(process.pid()).empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, ServerLoss, testing::ValuesIn(Moments),
                         [](const testing::TestParamInfo<Moment>& info) {
                           return info.param.name;
                         });

}  // namespace
