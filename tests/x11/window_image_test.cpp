// The X11 backend's window images on every kind of screen it draws on, with and without
// shared memory: what the platform draws reaches the window in each channel at the
// screen's precision, red, green and blue each in its own place, and a present of a few
// rectangles changes those alone, each where it belongs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "in_process_backend.h"
#include "other_client.h"
#include "platform/raster/pixel_area.h"
#include "private_desktop.h"
#include "screen_readback.h"

namespace {

using platform::raster::Rgb;

constexpr int Width = 64;
constexpr int Height = 48;

struct ImageScreen {
  const char* name;
  std::vector<std::string> serverOptions;
  // The bits of red, green and blue the screen keeps; more than 8 read back at 8.
  int redBits;
  int greenBits;
  int blueBits;
  int bytesPerPixel;  // as the server's image holds them
};

void PrintTo(const ImageScreen& screen, std::ostream* out) {
  *out << screen.name;
}

std::uint8_t AsReadBack(std::uint8_t value, int bits) {
  return bits >= 8 ? value : static_cast<std::uint8_t>(value >> (8 - bits));
}

// Colours that differ in every channel from one pixel to the next, and differ from each
// other channel, so that a channel out of place or of the wrong precision shows.
Rgb FirstColour(int x, int y) {
  return {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5),
          static_cast<std::uint8_t>(255 - x * 3)};
}
Rgb SecondColour(int x, int y) {
  return {static_cast<std::uint8_t>(200 - y * 4), static_cast<std::uint8_t>(x * 3 + 7),
          static_cast<std::uint8_t>(y * 5 + 1)};
}

void Draw(platform::raster::Image& pixels, Rgb (*colour)(int, int)) {
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const Rgb c = colour(x, y);
      pixels.Row(y)[x] = pixels.format.Encode(RGB(c.red, c.green, c.blue));
    }
  }
}

// Where the window shows another colour than `expected` gives, as a short list.
std::string Differences(const std::vector<Rgb>& shown, const ImageScreen& screen,
                        const std::function<Rgb(int, int)>& expected) {
  if (shown.size() != static_cast<std::size_t>(Width * Height)) {
    return "the client area holds " + std::to_string(shown.size()) + " pixels";
  }
  std::ostringstream out;
  int count = 0;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      const Rgb want = expected(x, y);
      const Rgb read{AsReadBack(want.red, screen.redBits), AsReadBack(want.green, screen.greenBits),
                     AsReadBack(want.blue, screen.blueBits)};
      const Rgb got = shown[static_cast<std::size_t>(y * Width + x)];
      if (got == read) continue;
      if (++count <= 3) {
        out << "(" << x << "," << y << ") shows " << int{got.red} << "," << int{got.green} << ","
            << int{got.blue} << " for " << int{read.red} << "," << int{read.green} << ","
            << int{read.blue} << "; ";
      }
    }
  }
  if (count > 0) out << count << " pixels differ";
  return out.str();
}

class WindowImageOnScreen : public testing::TestWithParam<ImageScreen> {};

TEST_P(WindowImageOnScreen, PresentsShowTheDrawnColoursWhereTheyWereSent) {
  std::string why;
  std::unique_ptr<Desktop> desktop = Desktop::Start(GetParam().serverOptions, &why);
  ASSERT_TRUE(desktop) << why;
  std::unique_ptr<platform::display::DisplayBackend> display =
      OpenX11BackendOn(desktop->DisplayName(), &why);
  ASSERT_TRUE(display) << why;
  std::unique_ptr<platform::display::NativeWindow> window =
      display->CreateTopLevel("Images", Width, Height, &why);
  ASSERT_TRUE(window) << why;
  window->Show();
  OtherClient other(desktop->DisplayName());
  const WindowId id = other.WindowOfProcess(getpid());
  ASSERT_NE(id, 0u) << "the window is nowhere on the screen";
  DesktopProbe probe(desktop->DisplayName());
  std::unique_ptr<platform::display::NativeImage> image = window->CreateImage(Width, Height);
  ASSERT_TRUE(image);

  std::vector<Rgb> shown;
  const auto shows = [&](const std::function<Rgb(int, int)>& expected) {
    return probe.WaitFor([&] {
      std::optional<std::vector<Rgb>> shot = ReadClientAtEightBits(desktop->DisplayName(), id);
      if (!shot) return false;
      shown = std::move(*shot);
      return Differences(shown, GetParam(), expected).empty();
    });
  };

  image->WaitUntilWritable();
  Draw(image->Pixels(), FirstColour);
  platform::raster::PixelArea whole;
  whole.Add({0, 0, Width, Height});
  EXPECT_EQ(window->Present(*image, 0, 0, whole),
            std::int64_t{Width} * Height * GetParam().bytesPerPixel);
  EXPECT_TRUE(shows(FirstColour)) << Differences(shown, GetParam(), FirstColour);

  // The whole image changes, but only two rectangles of it are sent.
  const platform::raster::PixelRect top{3, 2, 20, 9};
  const platform::raster::PixelRect bottom{30, 25, 61, 47};
  const auto inside = [](const platform::raster::PixelRect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
  };
  const auto partly = [&](int x, int y) {
    return inside(top, x, y) || inside(bottom, x, y) ? SecondColour(x, y) : FirstColour(x, y);
  };
  image->WaitUntilWritable();
  Draw(image->Pixels(), SecondColour);
  platform::raster::PixelArea twoParts;
  twoParts.Add(top);
  twoParts.Add(bottom);
  window->Present(*image, 0, 0, twoParts);
  EXPECT_TRUE(shows(partly)) << Differences(shown, GetParam(), partly);
}

// Named so that the window tests of other screens, which run under one window manager
// only, take these along.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowImageOnScreen,
    testing::Values(ImageScreen{"Default", {"-screen", "0", "1280x1024x24"}, 8, 8, 8, 4},
                    ImageScreen{"WithoutSharedMemory",
                                {"-screen", "0", "1280x1024x24", "-extension", "MIT-SHM"},
                                8,
                                8,
                                8,
                                4},
                    ImageScreen{"SixteenBitColour", {"-screen", "0", "1280x1024x16"}, 5, 6, 5, 2},
                    ImageScreen{"SixteenBitColourWithoutSharedMemory",
                                {"-screen", "0", "1280x1024x16", "-extension", "MIT-SHM"},
                                5,
                                6,
                                5,
                                2},
                    ImageScreen{"ThirtyBitColour", {"-screen", "0", "1280x1024x30"}, 10, 10, 10, 4},
                    ImageScreen{"ThirtyBitColourWithoutSharedMemory",
                                {"-screen", "0", "1280x1024x30", "-extension", "MIT-SHM"},
                                10,
                                10,
                                10,
                                4}),
    [](const testing::TestParamInfo<ImageScreen>& info) { return std::string(info.param.name); });

}  // namespace
