// The program as the package installs it runs on a private desktop and shows the first
// rest's frame exactly, and its window is the one the menu entry says it opens.
#include <fstream>
#include <string>

#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"
#include "unpacked_package.h"

namespace {

// The value of a key of the menu entry's [Desktop Entry] group; empty without one.
std::string DesktopEntryValue(const std::filesystem::path& file, const std::string& key) {
  std::ifstream entry(file);
  std::string group;
  for (std::string line; std::getline(entry, line);) {
    if (line.starts_with("[")) {
      group = line;
    } else if (group == "[Desktop Entry]" && line.starts_with(key + "=")) {
      return line.substr(key.size() + 1);
    }
  }
  return "";
}

using PackagedProgram = UnpackedPackage;

TEST_F(PackagedProgram, FirstRestShowsTheFrameOfOffsetZero) {
  CheckFirstDrawnPictureIsTheFrameOfOffsetZero();
}

TEST_F(PackagedProgram, WindowHasTheClassTheMenuEntryNames) {
  // Launchers and taskbars match the window to its menu entry, and so to its icon, by the
  // class part of WM_CLASS.
  const std::string startupClass = DesktopEntryValue(
      Installed("usr/share/applications/org.quorvantel.Quorvantel.desktop"), "StartupWMClass");
  ASSERT_NE(startupClass, "") << "the menu entry has no StartupWMClass";

  DesktopProbe probe(PrivateDesktop::DisplayName());
  RunningProgram program(probe);
  std::string why;
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  // WM_CLASS holds the instance name and then the class, each ended by a null.
  const std::optional<std::string> windowClass = probe.Text(program.window(), "WM_CLASS");
  ASSERT_TRUE(windowClass) << "the window has no WM_CLASS";
  const std::size_t nameEnd = windowClass->find('\0');
  ASSERT_NE(nameEnd, std::string::npos) << "WM_CLASS holds one string";
  EXPECT_EQ(windowClass->substr(nameEnd + 1), startupClass + '\0');
}

}  // namespace
