// The window's icon is the icon tool's picture at 16, 32, 48 and 128 pixels, opaque.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "png_file.h"
#include "shown_program.h"
#include "window_icon_property.h"

namespace {

using platform::raster::Rgb;

// The pixels run row by row, side * side of them, with alpha in the top byte.
struct IconImage {
  int side = 0;
  std::vector<std::uint32_t> argb;
};

// The images of _NET_WM_ICON in order: each a width, a height and its pixels. None if
// the items do not divide into such images, or one is not square.
std::optional<std::vector<IconImage>> SplitIntoImages(const std::vector<std::uint32_t>& items) {
  std::vector<IconImage> images;
  std::size_t at = 0;
  while (at < items.size()) {
    // The size check comes first, so that items[at + 1] is there to read. A side of 0 is refused
    // as well.
    if (items.size() - at < 2 || items[at] != items[at + 1] || items[at] == 0) return std::nullopt;
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
    const std::size_t pixels = std::size_t{items[at]} * items[at + 1];
    // Compares with what remains after the two header items; the subtraction cannot go below zero
    // after the check above.
    if (items.size() - at - 2 < pixels) return std::nullopt;
    images.push_back({static_cast<int>(items[at]), {}});
    images.back().argb.assign(items.begin() + static_cast<std::ptrdiff_t>(at + 2),
                              items.begin() + static_cast<std::ptrdiff_t>(at + 2 + pixels));
    // A 16-pixel image takes 2 + 256 items, so the next one starts 258 further on.
    at += 2 + pixels;
  }
  return images;
}

// The icon tool's PNG of that size, from a scratch directory it leaves nothing in.
std::optional<RgbImage> IconToolPicture(int side, std::string* why) {
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
  char directory[] = "/tmp/window-tests-icon-XXXXXX";
  if (!mkdtemp(directory)) {
    *why = "cannot make a scratch directory in /tmp";
    return std::nullopt;
  }
  const std::string path = std::string(directory) + "/icon.png";
  std::string errors;
  std::optional<RgbImage> picture;
  // The picture stays empty if either step fails, and why then says which one.
  if (RunToEnd({QUORVANTEL_ICON_BINARY, "--png", std::to_string(side), path}, &errors) != 0) {
    *why = "the icon tool failed: " + errors;
  } else if (!(picture = ReadPng(path))) {
    *why = "cannot read " + path;
  }
  // Reached on success and failure alike; the picture is already in memory.
  std::filesystem::remove_all(directory);
  return picture;
}

using WindowIcon = ShownProgram;

TEST_F(WindowIcon, IsTheIconToolsPictureAtSixteenThirtyTwoFortyEightAndOneTwentyEight) {
  const std::optional<std::vector<std::uint32_t>> items =
      WindowIconItems(PrivateDesktop::DisplayName(), window());
  ASSERT_TRUE(items) << "no _NET_WM_ICON of 32-bit CARDINAL items on the window";
  const std::optional<std::vector<IconImage>> images = SplitIntoImages(*items);
  ASSERT_TRUE(images) << "_NET_WM_ICON is not a run of square images";

  std::vector<int> sides;
  for (const IconImage& image : *images) sides.push_back(image.side);
  // Compares order and number too, so a missing, extra or repeated size fails.
  ASSERT_EQ(sides, (std::vector<int>{16, 32, 48, 128}));

  for (const IconImage& image : *images) {
    std::string why;
    const std::optional<RgbImage> expected = IconToolPicture(image.side, &why);
    ASSERT_TRUE(expected) << why;
    // The loop below uses the window's pixel index on the tool's picture, so both must have the
    // same dimensions.
    ASSERT_EQ(expected->width, image.side);
    ASSERT_EQ(expected->height, image.side);
    int wrong = 0;
    for (std::size_t i = 0; i < image.argb.size(); ++i) {
      const std::uint32_t pixel = image.argb[i];
      // The casts keep the low byte of each shift: 0xFF336699 gives 0x33, 0x66 and 0x99.
      const Rgb shown{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                      static_cast<std::uint8_t>(pixel)};
      // Adds 1 at most for each pixel, even if it is both translucent and of another colour;
      // counting gives one message for each image, not one for each pixel.
      wrong += (pixel >> 24) != 0xFF || shown != expected->pixels[i];
    }
    EXPECT_EQ(wrong, 0) << "pixels of the " << image.side << "-pixel icon that are not opaque "
                        << "or differ from the icon tool's";
  }
}

}  // namespace
