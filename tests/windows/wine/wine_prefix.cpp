#include "wine_prefix.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "private_desktop.h"

namespace {

// Making a fresh configuration copies the whole system directory of a Windows
// installation and starts wine's services; on a slow, shared machine that takes a while.
constexpr std::chrono::minutes FirstStartPatience{5};

std::optional<int> RunWineTool(const std::vector<std::string>& arguments,
                               std::chrono::milliseconds patience, std::string* errors) {
  ChildProcess tool(ChildOptions{arguments, {}, -1, true});
  const std::optional<int> status = tool.WaitForExit(patience);
  *errors = tool.Stderr();
  return status;
}

}  // namespace

void WinePrefix::SetUp() {
  folder_.emplace("wine-tests");
  ASSERT_TRUE(folder_->Made()) << folder_->Why();
  const std::string prefix = folder_->PathOf("prefix");
  const std::string temporary = folder_->PathOf("tmp");
  ASSERT_TRUE(std::filesystem::create_directory(prefix) &&
              std::filesystem::create_directory(temporary))
      << "cannot make the wine configuration's folders in " << folder_->path();
  setenv("WINEPREFIX", prefix.c_str(), 1);
  // The wine server makes its folder in TMPDIR (where there is no runtime folder for the
  // user in /run/user) and leaves it there when it ends.
  setenv("TMPDIR", temporary.c_str(), 1);
  setenv("DISPLAY", PrivateDesktop::DisplayName().c_str(), 1);
  // Wine's diagnostics off: the programs' stderr is their own.
  setenv("WINEDEBUG", "-all", 1);
  // Nothing to install into the fresh configuration: the programs need neither the .NET
  // runtime nor the HTML engine, and the offers to download them would open windows.
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);

  std::string errors;
  const std::optional<int> status =
      RunWineTool({"wineboot", "--init"}, FirstStartPatience, &errors);
  ASSERT_EQ(status, 0) << "wineboot --init failed in " << prefix << ":\n" << errors;
  // The configuration names the server's folder, which must be one of ours.
  std::ifstream serverFolder(prefix + "/wineserver");
  std::string name;
  if (serverFolder >> name) {
    EXPECT_TRUE(std::filesystem::is_directory(temporary + "/" + name))
        << "the wine server's folder " << name << " is not in " << temporary;
  }
}

void WinePrefix::TearDown() {
  if (!folder_ || !folder_->Made()) return;
  std::string errors;
  // Ends the configuration's wine server and every process still attached to it, and
  // waits for it to be gone before its folder goes.
  RunWineTool({"wineserver", "-k"}, std::chrono::seconds(30), &errors);
  RunWineTool({"wineserver", "-w"}, std::chrono::seconds(30), &errors);
  folder_.reset();
}

void RestartWine() {
  for (const char* option : {"-k", "-w"}) {
    std::string errors;
    const std::optional<int> status =
        RunWineTool({"wineserver", option}, std::chrono::seconds(30), &errors);
    EXPECT_TRUE(status) << "wineserver " << option << " did not end: " << errors;
  }
}
