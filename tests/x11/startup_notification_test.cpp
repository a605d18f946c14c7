// Started by a launcher with a launch id in DESKTOP_STARTUP_ID, the program puts the id on
// its window before mapping it, takes the id's _TIME part as the window's first user time,
// and once the window is shown ends the launch with the message "remove: ID=<id>" to the
// root window. Started without one, it sends nothing.
#include <gtest/gtest.h>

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
};

class StartupNotification : public testing::TestWithParam<Launch> {
 protected:
  DesktopProbe probe_{PrivateDesktop::DisplayName()};
  LaunchWatch watch_{PrivateDesktop::DisplayName()};
};

TEST_P(StartupNotification, LaunchIsEndedOnceTheWindowIsShown) {
  const Launch& launch = GetParam();
  const unsigned long time = watch_.ServerTime();
  const std::string timePart = launch.timed ? "_TIME" + std::to_string(time) : "";
  const std::string id = launch.id + timePart;
  RunningProgram program(probe_, PrivateDesktop::DisplayName(), {}, {{"DESKTOP_STARTUP_ID", id}});

  std::string why;
  ASSERT_TRUE(watch_.Watch(program.process().pid(), true, Patience, &why)) << why;
  EXPECT_EQ(watch_.StartupIdBeforeMapping(), id) << "the window had not the launch id when mapped";
  ASSERT_EQ(watch_.Messages().size(), 1u);
  EXPECT_EQ(watch_.Messages()[0].text, launch.messageStart + timePart + launch.messageEnd);
  EXPECT_TRUE(watch_.Messages()[0].afterMapping);

  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  if (launch.timed) {
    EXPECT_EQ(probe_.Longs(program.window(), "_NET_WM_USER_TIME"),
              std::vector<long>{static_cast<long>(time)});
  }
  // Ended once only: nothing more follows by the first frame on the screen.
  ASSERT_TRUE(FirstDrawnPicture(probe_, program.window(), ButtonFace));
  watch_.ReadAll(program.process().pid());
  EXPECT_EQ(watch_.Messages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ids, StartupNotification, testing::ValuesIn(Launches),
                         [](const testing::TestParamInfo<Launch>& info) {
                           return std::string(info.param.name);
                         });

TEST(StartupNotificationWithoutId, NothingIsSent) {
  DesktopProbe probe(PrivateDesktop::DisplayName());
  LaunchWatch watch(PrivateDesktop::DisplayName());
  RunningProgram program(probe);
  std::string why;
  ASSERT_TRUE(watch.Watch(program.process().pid(), false, Patience, &why)) << why;
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  // A program that ended a launch would have done so before its first frame.
  ASSERT_TRUE(FirstDrawnPicture(probe, program.window(), ButtonFace));
  watch.ReadAll(program.process().pid());
  EXPECT_EQ(watch.StartupIdBeforeMapping(), std::nullopt);
  EXPECT_TRUE(watch.Messages().empty()) << "first: " << watch.Messages()[0].text;
}

}  // namespace
