// Started by a launcher with a launch id in DESKTOP_STARTUP_ID, the program puts the id on
// its window before mapping it, takes the id's _TIME part as the window's first user time,
// and once the window is shown ends the launch with the message "remove: ID=<id>" to the
// root window. Started without one, it sends nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

#include "launch_watch.h"
#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"

namespace {

using platform::raster::Rgb;

constexpr Rgb ButtonFace{240, 240, 240};

struct Launch {
  const char* name;
  // The id without its time; the launch's time follows as "_TIME<t>" where `timed`.
  std::string id;
  bool timed;
  // The message that ends the launch, up to the time part and the closing quote.
  std::string messageStart;
  const char* messageEnd;
};

// An untimed launch whose whole message, "remove: ID=<id>", is `length` bytes long.
Launch MessageOfLength(const char* name, std::size_t length) {
  const std::string start = "remove: ID=";
  std::string id = "launch-" + std::to_string(length) + "-";
  id.resize(length - start.size(), 'q');
  return {name, id, false, start + id, ""};
}

void PrintTo(const Launch& launch, std::ostream* out) {
  *out << launch.name;
}

const Launch Launches[] = {
    {"Timed", "launcher-4021-host-quorvantel-7", true, "remove: ID=launcher-4021-host-quorvantel-7",
     ""},
    {"Untimed", "launcher/4022/quorvantel", false, "remove: ID=launcher/4022/quorvantel", ""},
    // A space, a quote or a backslash has the value quoted, and quotes and backslashes
    // escaped inside.
    {"Quoted", "my \"launch\" \\ of it", true, R"(remove: ID="my \"launch\" \\ of it)", "\""},
    // The message goes in parts of 20 bytes, its terminating NUL included: one a byte short
    // of a part's end, one that fills its last part (its NUL then goes alone in one more),
    // and one a byte over it, at one and at two parts.
    MessageOfLength("MessageOf19Bytes", 19),
    MessageOfLength("MessageOf20Bytes", 20),
    MessageOfLength("MessageOf21Bytes", 21),
    MessageOfLength("MessageOf39Bytes", 39),
    MessageOfLength("MessageOf40Bytes", 40),
    MessageOfLength("MessageOf41Bytes", 41),
};

// The program started with these variables while a watch of its own looks on, until its
// window has been mapped and, if `untilMessage`, a startup message has come. The watch
// may come too late for the mapping; the program is then started again, up to Attempts
// times.
struct WatchedLaunch {
  std::unique_ptr<LaunchWatch> watch;
  std::unique_ptr<RunningProgram> program;
};

constexpr int Attempts = 5;

WatchedLaunch StartWatched(const DesktopProbe& probe, const std::string& displayName,
                           const std::map<std::string, std::optional<std::string>>& environment,
                           bool untilMessage) {
  std::string why;
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    WatchedLaunch launch;
    launch.watch = std::make_unique<LaunchWatch>(displayName);
    launch.program = std::make_unique<RunningProgram>(probe, displayName,
                                                      std::vector<std::string>{}, environment);
    if (launch.watch->Watch(launch.program->process().pid(), untilMessage, Patience, &why)) {
      return launch;
    }
    if (!launch.watch->MissedTheMapping()) break;
    // The harness's own lateness, not the program's: the window is mapped a moment after
    // it is made, and the watch may learn of it only afterwards.
    std::printf("launch %d of %d: %s; the program is started again\n", attempt + 1, Attempts,
                why.c_str());
  }
  ADD_FAILURE() << why;
  return {};
}

class StartupNotification : public testing::TestWithParam<Launch> {
 protected:
  DesktopProbe probe_{PrivateDesktop::DisplayName()};
};

TEST_P(StartupNotification, LaunchIsEndedOnceTheWindowIsShown) {
  const Launch& launch = GetParam();
  const unsigned long time = LaunchWatch(PrivateDesktop::DisplayName()).ServerTime();
  const std::string timePart = launch.timed ? "_TIME" + std::to_string(time) : "";
  const std::string id = launch.id + timePart;
  const WatchedLaunch watched =
      StartWatched(probe_, PrivateDesktop::DisplayName(), {{"DESKTOP_STARTUP_ID", id}}, true);
  if (!watched.watch) return;
  LaunchWatch& watch = *watched.watch;
  RunningProgram& program = *watched.program;

  EXPECT_EQ(watch.StartupIdBeforeMapping(), id) << "the window had not the launch id when mapped";
  ASSERT_EQ(watch.Messages().size(), 1u);
  EXPECT_EQ(watch.Messages()[0].text, launch.messageStart + timePart + launch.messageEnd);
  EXPECT_TRUE(watch.Messages()[0].afterMapping);

  std::string why;
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  if (launch.timed) {
    EXPECT_EQ(probe_.Longs(program.window(), "_NET_WM_USER_TIME"),
              std::vector<long>{static_cast<long>(time)});
  }
  // Ended once only: nothing more follows by the first frame on the screen.
  ASSERT_TRUE(FirstDrawnPicture(probe_, program.window(), ButtonFace));
  watch.ReadAll(program.process().pid());
  EXPECT_EQ(watch.Messages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ids, StartupNotification, testing::ValuesIn(Launches),
                         [](const testing::TestParamInfo<Launch>& info) {
                           return std::string(info.param.name);
                         });

TEST(StartupNotificationWithoutId, NothingIsSent) {
  DesktopProbe probe(PrivateDesktop::DisplayName());
  const WatchedLaunch watched = StartWatched(probe, PrivateDesktop::DisplayName(), {}, false);
  if (!watched.watch) return;
  RunningProgram& program = *watched.program;
  std::string why;
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  // A program that ended a launch would have done so before its first frame.
  ASSERT_TRUE(FirstDrawnPicture(probe, program.window(), ButtonFace));
  watched.watch->ReadAll(program.process().pid());
  EXPECT_EQ(watched.watch->StartupIdBeforeMapping(), std::nullopt);
  EXPECT_TRUE(watched.watch->Messages().empty()) << "first: " << watched.watch->Messages()[0].text;
}

// A window manager maps the window only once it has handled the program's request to map
// it, by which time a launch id set just after the request would be there too. On a server
// without one, the program's own request maps the window, and the id must come before it.
TEST(StartupNotificationWithoutWindowManager, LaunchIdIsSetBeforeTheMapping) {
  std::string why;
  const std::unique_ptr<Desktop> bare = Desktop::StartBare(Desktop::DefaultScreen, &why);
  ASSERT_TRUE(bare) << why;
  DesktopProbe probe(bare->DisplayName());
  const std::string id = "launcher-4023-quorvantel_TIME1";
  const WatchedLaunch watched =
      StartWatched(probe, bare->DisplayName(), {{"DESKTOP_STARTUP_ID", id}}, true);
  if (!watched.watch) return;
  EXPECT_EQ(watched.watch->StartupIdBeforeMapping(), id);
  ASSERT_EQ(watched.watch->Messages().size(), 1u);
  EXPECT_EQ(watched.watch->Messages()[0].text, "remove: ID=" + id);
  EXPECT_TRUE(watched.watch->Messages()[0].afterMapping);
}

}  // namespace
