// The window's icon is the icon tool's picture at 16, 32, 48 and 128 pixels, opaque.
#include <gtest/gtest.h>

#include "shown_program.h"
#include "window_icon_reading.h"

namespace {

using WindowIcon = ShownProgram;

TEST_F(WindowIcon, IsTheIconToolsPictureAtSixteenThirtyTwoFortyEightAndOneTwentyEight) {
  const std::optional<std::vector<std::uint32_t>> items =
      WindowIconItems(PrivateDesktop::DisplayName(), window());
  ASSERT_TRUE(items) << "no _NET_WM_ICON of 32-bit CARDINAL items on the window";
  // By the _NET_WM_ICON layout each image is its width, its height, then one ARGB item per pixel,
  // so the 16-pixel one takes 2 + 16 * 16 = 258 items.
  const std::optional<std::vector<IconImage>> images = SplitIntoImages(*items);
  ASSERT_TRUE(images) << "_NET_WM_ICON is not a run of square images";

  std::vector<int> sides;
  for (const IconImage& image : *images) sides.push_back(image.side);
  // The whole list is compared, so a missing, extra, repeated or reordered size ends the test
  // before any pixels are.
  ASSERT_EQ(sides, (std::vector<int>{16, 32, 48, 128}));

  for (const IconImage& image : *images) {
    std::string why;
    const std::optional<RgbImage> expected = IconToolPicture(image.side, &why);
    ASSERT_TRUE(expected) << why;
    // Dereferencing is sound only after the assertion above.
    EXPECT_EQ(IconPixelsDiffering(image, *expected), 0)
        << "pixels of the " << image.side << "-pixel icon that are not opaque or differ from "
        << "the icon tool's";
  }
}

}  // namespace
