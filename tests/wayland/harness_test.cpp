// The harness's own promises about a compositor: it shows its output to the tests, and
// when it goes, its processes and its runtime folder go with it.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "private_desktop.h"
#include "wayland_program.h"

namespace {

TEST(WaylandHarness, ACompositorShowsItsOutputAndLeavesNothingBehind) {
  std::string why;
  std::string folder;
  pid_t process = 0;
  {
    const std::unique_ptr<Compositor> compositor = Compositor::Start(Compositor::Chosen(), &why);
    ASSERT_TRUE(compositor) << why;
    folder = compositor->RuntimeFolder();
    process = compositor->Pid();
    const std::optional<RgbImage> screen = compositor->Screenshot(&why);
    ASSERT_TRUE(screen) << why;
    const WindowSize output = compositor->OutputSize();
    EXPECT_GE(screen->width, static_cast<int>(output.width * compositor->Scale()));
    EXPECT_GE(screen->height, static_cast<int>(output.height * compositor->Scale()));
  }
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder << " is left behind";
  EXPECT_EQ(ProcessesWithHome(folder), std::vector<pid_t>{});
  EXPECT_NE(kill(process, 0), 0) << "the compositor is still running";
}

}  // namespace
