// quorvantel.exe carries the program's icon: one icon group of 16, 32, 48 and 256 pixels
// as the icon tool draws them, read back from the built file with icoutils; and the
// window shows it, as wine hands the window's own icons on to the X desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "command_output.h"
#include "decoded_icon.h"
#include "person_endings.h"
#include "png_file.h"
#include "private_desktop.h"
#include "scratch_folder.h"
#include "shown_program.h"
#include "window_icon_reading.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string output;  // stdout and stderr together
};

// The tool run to its end; where it could not be run, status -1 and the reason.
Outcome RunTool(const std::vector<std::string>& arguments) {
  std::string why;
  const std::optional<CommandOutput> ran = RunForOutput(arguments, &why);
  if (!ran) return {-1, why};
  return {ran->status, ran->output + ran->errors};
}

TEST(ProgramFileIcon, IsOneIconGroupOfTheIconToolsPictureAtFourSizes) {
  const ScratchFolder scratch("wine-tests-icon");
  ASSERT_TRUE(scratch.Made()) << scratch.Why();

  // One icon group in the file, and its icons.
  const Outcome resources = RunTool({"wrestool", "-l", QUORVANTEL_BINARY});
  ASSERT_EQ(resources.status, 0) << resources.output;
  std::size_t groups = 0;
  for (std::size_t at = 0;
       (at = resources.output.find("[type=group_icon ", at)) != std::string::npos; ++at) {
    ++groups;
  }
  EXPECT_EQ(groups, 1u) << resources.output;

  // The group put back together as an icon file, and what it holds.
  const fs::path group = scratch.path() / "group.ico";
  const Outcome extraction =
      RunTool({"wrestool", "-x", "--type=14", "-o", group.string(), QUORVANTEL_BINARY});
  ASSERT_EQ(extraction.status, 0) << extraction.output;
  const Outcome listing = RunTool({"icotool", "-l", group.string()});
  ASSERT_EQ(listing.status, 0) << listing.output;
  EXPECT_EQ(listing.output,
            "--icon --index=1 --width=16 --height=16 --bit-depth=32 --palette-size=0\n"
            "--icon --index=2 --width=32 --height=32 --bit-depth=32 --palette-size=0\n"
            "--icon --index=3 --width=48 --height=48 --bit-depth=32 --palette-size=0\n"
            "--icon --index=4 --width=256 --height=256 --bit-depth=32 --palette-size=0\n");

  // Each image as icoutils decodes it is the icon tool's picture of that size.
  const std::vector<int> sides = {16, 32, 48, 256};
  std::string why;
  const std::optional<std::vector<fs::path>> images =
      DecodedIconImages(group, scratch.path() / "images", sides, &why);
  ASSERT_TRUE(images) << why;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const std::optional<RgbImage> decoded = ReadPng((*images)[i]);
    ASSERT_TRUE(decoded) << (*images)[i];
    const std::optional<RgbImage> expected = IconToolPicture(sides[i], &why);
    ASSERT_TRUE(expected) << why;
    EXPECT_TRUE(decoded->width == expected->width && decoded->height == expected->height &&
                decoded->pixels == expected->pixels)
        << (*images)[i] << " differs from the icon tool's picture";
  }
}

class WindowsProgramIcon : public ShownProgram {
 protected:
  WindowsProgramIcon() : ShownProgram({"wine"}) {}
};

TEST_F(WindowsProgramIcon, WindowShowsTheProgramsIcon) {
  // wine publishes the window's own icons (WM_SETICON) as _NET_WM_ICON; a window without
  // icons of its own would show wine's default one. Which sizes the program loads follows
  // the system's icon metrics, and so the screen's DPI: at 96 dpi 32 and 16 pixels, at
  // 144 dpi 48 and 24 (scaled by the system from a larger one). Every one of them that the
  // icon file holds as it is must be the icon tool's picture, and there must be one.
  std::optional<std::vector<IconImage>> images;
  ASSERT_TRUE(probe_.WaitFor([&] {
    const std::optional<std::vector<std::uint32_t>> items =
        WindowIconItems(PrivateDesktop::DisplayName(), window());
    if (items) images = SplitIntoImages(*items);
    return images && !images->empty();
  })) << "no _NET_WM_ICON on the window";
  int matching = 0;
  std::string sides;
  for (const IconImage& image : *images) {
    sides += " " + std::to_string(image.side);
    if (image.side != 16 && image.side != 32 && image.side != 48 && image.side != 256) continue;
    std::string why;
    const std::optional<RgbImage> expected = IconToolPicture(image.side, &why);
    ASSERT_TRUE(expected) << why;
    EXPECT_EQ(IconPixelsDiffering(image, *expected), 0)
        << "the window's " << image.side << "-pixel icon is not the icon tool's picture";
    ++matching;
  }
  EXPECT_GE(matching, 1) << "the window's icons, of" << sides << " pixels, hold none of the "
                         << "program's own sizes";
  ASSERT_TRUE(program_.WaitUntilFocused());
  ASSERT_TRUE(PressKeys("Escape"));
  EXPECT_EQ(program_.process().WaitForExit(Patience), 0);
}

}  // namespace
