// The harness leaves nothing behind. A desktop ends every process of its session, whoever
// started it (the session bus starts xfconfd for xfwm4, say), and waits for each to end
// before it removes the window manager's home: nothing of it is left running, and nothing
// writes into the home once it has gone. A scratch folder goes with all it holds.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "private_desktop.h"
#include "scratch_folder.h"

namespace {

std::string Describe(const std::vector<pid_t>& processes) {
  std::ostringstream text;
  for (pid_t process : processes) {
    std::ifstream name("/proc/" + std::to_string(process) + "/comm");
    std::string command;
    std::getline(name, command);
    text << " " << process << " (" << command << ")";
  }
  return text.str();
}

TEST(DesktopEnd, EndsEveryProcessOfItsSessionBeforeItsHomeGoes) {
  std::string why;
  std::unique_ptr<Desktop> desktop = Desktop::Start(Desktop::DefaultScreen, &why);
  ASSERT_TRUE(desktop) << why;
  const std::string home = desktop->Home();
  ASSERT_TRUE(std::filesystem::is_directory(home)) << home;
  // A program that, like xfconfd, belongs to nobody the desktop started (its parent has
  // ended), and saves into the home for a while after it is asked to end.
  ASSERT_EQ(desktop->RunInSession({"sh", "-c",
                                   "(trap 'sleep 0.3; mkdir \"$HOME/saved\"; exit 0' TERM;"
                                   " while :; do sleep 0.05; done) >/dev/null 2>&1 &"},
                                  &why),
            0)
      << why;
  const std::string session = Describe(ProcessesWithHome(home));
  RecordProperty("session", session);

  desktop.reset();
  const std::vector<pid_t> left = ProcessesWithHome(home);
  EXPECT_TRUE(left.empty()) << "still running after the desktop has gone:" << Describe(left)
                            << "\nof the session:" << session;
  EXPECT_FALSE(std::filesystem::exists(home)) << home << " is left behind";
  for (pid_t process : left) kill(process, SIGKILL);
}

TEST(ScratchFolder, IsMadeInTmpAndGoesWithEverythingInIt) {
  std::filesystem::path path;
  {
    const ScratchFolder scratch("harness-tests");
    ASSERT_TRUE(scratch.Made()) << scratch.Why();
    path = scratch.path();
    EXPECT_EQ(path.parent_path(), "/tmp");
    EXPECT_TRUE(path.filename().string().starts_with("harness-tests-")) << path;
    std::filesystem::create_directories(scratch.PathOf("deep/er"));
    std::ofstream(scratch.PathOf("deep/er/file")) << "written";
    ASSERT_TRUE(std::filesystem::exists(scratch.PathOf("deep/er/file")));
  }
  EXPECT_FALSE(std::filesystem::exists(path)) << path << " is left behind";
}

TEST(ScratchFolder, SaysWhyItCouldNotBeMade) {
  const ScratchFolder scratch("no-such-folder/harness-tests");
  EXPECT_FALSE(scratch.Made());
  EXPECT_NE(scratch.Why().find("/tmp/no-such-folder/harness-tests-XXXXXX"), std::string::npos)
      << scratch.Why();
  EXPECT_NE(scratch.Why().find("No such file or directory"), std::string::npos) << scratch.Why();
}

}  // namespace
