#include "wine_prefix.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>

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
  char directory[] = "/tmp/wine-tests-prefix-XXXXXX";
  ASSERT_TRUE(mkdtemp(directory)) << "cannot make a scratch directory in /tmp";
  directory_ = directory;
  setenv("WINEPREFIX", directory, 1);
  setenv("DISPLAY", PrivateDesktop::DisplayName().c_str(), 1);
  // Wine's diagnostics off: the programs' stderr is their own.
  setenv("WINEDEBUG", "-all", 1);
  // Nothing to install into the fresh configuration: the programs need neither the .NET
  // runtime nor the HTML engine, and the offers to download them would open windows.
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);

  std::string errors;
  const std::optional<int> status =
      RunWineTool({"wineboot", "--init"}, FirstStartPatience, &errors);
  ASSERT_EQ(status, 0) << "wineboot --init failed in " << directory_ << ":\n" << errors;
}

void WinePrefix::TearDown() {
  if (directory_.empty()) return;
  std::string errors;
  // Ends the configuration's wine server and every process still attached to it, and
  // waits for it to be gone before its directory goes.
  RunWineTool({"wineserver", "-k"}, std::chrono::seconds(30), &errors);
  RunWineTool({"wineserver", "-w"}, std::chrono::seconds(30), &errors);
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}
