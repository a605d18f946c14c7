// The program as the package installs it runs on a private desktop and shows the first
// rest's frame exactly, and its window is the one the menu entry says it opens.
#include <fstream>
#include <string>

#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"
#include "unpacked_package.h"

namespace {

using platform::raster::Rgb;

constexpr Rgb ButtonFace{240, 240, 240};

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
  // The reference is made first: the first frame rests on the screen only half a second.
  std::string why;
  const std::optional<RgbImage> expected = FrameToolPicture("0", &why);
  ASSERT_TRUE(expected) << why;

  DesktopProbe probe(PrivateDesktop::DisplayName());
  RunningProgram program(probe);
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  const std::optional<std::vector<Rgb>> shown =
      FirstDrawnPicture(probe, program.window(), ButtonFace);
  ASSERT_TRUE(shown) << "the client area never showed anything but the button face";

  const ScreenRect client = probe.ClientRect(program.window());
  ASSERT_EQ(client.width, expected->width);
  ASSERT_EQ(client.height, expected->height);
  EXPECT_EQ(PictureDifferences(*shown, *expected), "");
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
