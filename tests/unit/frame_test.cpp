// The frame, pixel for pixel where its geometry fixes the pixels, drawn by the program's
// own code on the in-memory display and read back from the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "frame/compose_frame.h"
#include "frame/frame_geometry.h"
#include "memory_display_fixture.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/api/drawing_surface.h"
#include "platform/api/windowing.h"

namespace {

using platform::raster::Rgb;

constexpr Rgb White{255, 255, 255};
constexpr Rgb Dark{150, 150, 150};
constexpr Rgb Light{235, 235, 235};
constexpr Rgb Ring{215, 215, 215};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  friend bool operator==(const Picture&, const Picture&) = default;
};

std::string Name(Rgb c) {
  if (c == White) return "white";
  if (c == Dark) return "dark";
  if (c == Light) return "light";
  if (c == Ring) return "ring";
  std::ostringstream rgb;
  rgb << "(" << int{c.red} << "," << int{c.green} << "," << int{c.blue} << ")";
  return rgb.str();
}

class Frame : public MemoryDisplayTest {
 protected:
  explicit Frame(platform::display::VirtualScreen screen = {}) : MemoryDisplayTest(screen) {}

  Picture Draw(int width, int height, float offset) {
    if (MainWindowHandle == 0) {
      MainWindowHandle = CreateDialogWindow(0, "Quorvantel", -1, -1, width, height, WS_SYSMENU, 0);
      MainWindowHandler(MainWindowHandle, WM_INITDIALOG, MainWindowHandle, 0);
      ShowWindow(MainWindowHandle, SW_SHOW);
    }
    SplitOffset = offset;
    ComposeFrame();
    const auto& window = *display->Window();
    Picture picture{window.clientWidth, window.clientHeight, {}};
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        picture.pixels.push_back(window.PixelAt(x, y, display->Screen().format));
      }
    }
    return picture;
  }

  // The columns of a row, as runs of one colour: "dark 160-319, light 320-479".
  static std::string Runs(const Picture& picture, int y, int from, int to) {
    std::ostringstream runs;
    for (int x = from; x <= to;) {
      int end = x;
      while (end + 1 <= to && picture.At(end + 1, y) == picture.At(x, y)) ++end;
      runs << (x == from ? "" : ", ") << Name(picture.At(x, y)) << " " << x << "-" << end;
      x = end + 1;
    }
    return runs.str();
  }
};

// The worked corners at 640 x 480, seen in the row just inside the panels' top edge and in
// the centre row, where every shape's left and right edge shows.
TEST_F(Frame, WorkedValuesAt640x480) {
  struct Case {
    float offset;
    const char* panelRow;   // row 120
    const char* centreRow;  // row 240
  };
  const Case cases[] = {
      {0.0f, "white 0-159, dark 160-319, light 320-479, white 480-639",
       "white 0-159, dark 160-219, ring 220-269, dark 270-319, light 320-369, ring 370-419, "
       "light 420-479, white 480-639"},
      {1.0f, "white 0-158, dark 159-318, white 319-320, light 321-480, white 481-639",
       "white 0-158, dark 159-218, ring 219-268, dark 269-318, white 319-320, light 321-370, "
       "ring 371-420, light 421-480, white 481-639"},
      {1.5f, "white 0-157, dark 158-317, white 318-321, light 322-481, white 482-639",
       "white 0-157, dark 158-217, ring 218-267, dark 268-317, white 318-321, light 322-371, "
       "ring 372-421, light 422-481, white 482-639"},
      {100.0f, "white 0-59, dark 60-219, white 220-419, light 420-579, white 580-639",
       "white 0-59, dark 60-119, ring 120-169, dark 170-219, white 220-419, light 420-469, "
       "ring 470-519, light 520-579, white 580-639"},
  };
  for (const Case& c : cases) {
    const Picture picture = Draw(640, 480, c.offset);
    EXPECT_EQ(Runs(picture, 120, 0, 639), c.panelRow) << "p = " << c.offset;
    EXPECT_EQ(Runs(picture, 240, 0, 639), c.centreRow) << "p = " << c.offset;
    // The panels span the rows 120 to 359 and no more; the rings the rows 140 to 339.
    const int darkColumn = 170 - static_cast<int>(c.offset);
    EXPECT_EQ(picture.At(darkColumn, 119), White);
    EXPECT_EQ(picture.At(darkColumn, 359), Dark);
    EXPECT_EQ(picture.At(darkColumn, 360), White);
  }
}

TEST_F(Frame, JoinedHalvesFormOneSeamlessRing) {
  const Picture picture = Draw(640, 480, 0.0f);
  // The ring's outer box is (220, 140)-(420, 340): its extreme pixels, centred on (320, 240).
  EXPECT_EQ(Runs(picture, 140, 318, 321), "ring 318-321");
  EXPECT_EQ(Runs(picture, 139, 318, 321), "dark 318-319, light 320-321");
  EXPECT_EQ(Runs(picture, 339, 318, 321), "ring 318-321");
  EXPECT_EQ(Runs(picture, 340, 318, 321), "dark 318-319, light 320-321");
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const double d = std::hypot(x + 0.5 - 320, y + 0.5 - 240);
      const bool inPanels = x >= 160 && x < 480 && y >= 120 && y < 360;
      const Rgb panel = x < 320 ? Dark : Light;
      const Rgb got = picture.At(x, y);
      if (d > 51.5 && d < 98.5) {
        ASSERT_EQ(got, Ring) << "annulus at " << x << "," << y;
      } else if (d < 48.5 || (d > 101.5 && inPanels)) {
        ASSERT_EQ(got, panel) << "panel at " << x << "," << y;
      } else if (!inPanels) {
        ASSERT_EQ(got, White) << "background at " << x << "," << y;
      }
    }
  }
}

TEST_F(Frame, HalfwayOffsetsDrawTheirEvenNeighbour) {
  const float pairs[][2] = {{0.5f, 0.0f}, {-0.5f, 0.0f},   {1.5f, 2.0f},
                            {2.5f, 2.0f}, {99.5f, 100.0f}, {100.5f, 100.0f}};
  for (const auto& [halfway, even] : pairs) {
    EXPECT_TRUE(Draw(640, 480, halfway) == Draw(640, 480, even)) << halfway << " vs " << even;
  }
  EXPECT_FALSE(Draw(640, 480, 1.0f) == Draw(640, 480, 2.0f));
}

// The same frame twice in a row leaves the image as it is; any other order draws afresh.
TEST_F(Frame, EachFrameShowsItsOwnPictureWhateverCameBefore) {
  const Picture joined = Draw(640, 480, 0.0f);
  const Picture apart = Draw(640, 480, 60.0f);
  EXPECT_FALSE(joined == apart);
  EXPECT_TRUE(Draw(640, 480, 0.5f) == joined);
  EXPECT_TRUE(Draw(640, 480, 0.0f) == joined);
  EXPECT_TRUE(Draw(640, 480, 60.0f) == apart);
  EXPECT_TRUE(Draw(640, 480, 60.0f) == apart);
}

// Drawing that has not been presented yet is in the image when the control repaints.
TEST_F(Frame, UnpresentedDrawingShowsAtTheNextRepaint) {
  Draw(640, 480, 0.0f);
  AttachSurface(MainWindowHandle, IDC_SURFACE, true);
  ClearSurface(RGB(1, 2, 3));
  const auto pixel = [&] { return display->Window()->PixelAt(0, 0, display->Screen().format); };
  EXPECT_EQ(pixel(), White);
  display->Expose();
  MSG message;
  while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  EXPECT_EQ(pixel(), (Rgb{1, 2, 3}));
}

TEST_F(Frame, OnePixelApartLeavesAWhiteGapAboveAndBelowTheRing) {
  const Picture picture = Draw(640, 480, 1.0f);
  for (int y : {120, 139, 340, 359}) {
    EXPECT_EQ(Runs(picture, y, 318, 321), "dark 318-318, white 319-320, light 321-321") << y;
  }
}

// A screen that reads an alpha channel, which must be opaque in every pixel: the frame
// reaches it through every write path (the clear, the boxes, the pies, the changed pixels
// of each frame after the first) and each pixel has the alpha, the colours unchanged.
class FrameOnAnOpaqueScreen : public Frame {
 protected:
  static platform::display::VirtualScreen OpaqueScreen() {
    platform::display::VirtualScreen screen;
    screen.format.alwaysSet = Alpha;
    return screen;
  }
  FrameOnAnOpaqueScreen() : Frame(OpaqueScreen()) {}
  static constexpr std::uint32_t Alpha = 0xFF000000;
};

TEST_F(FrameOnAnOpaqueScreen, EveryPixelShownIsOpaque) {
  for (float offset : {0.0f, 0.5f, 1.0f, 60.0f, 100.0f, 0.0f}) {
    const Picture picture = Draw(640, 480, offset);
    const std::vector<std::uint32_t>& shown = display->Window()->clientPixels;
    const auto transparent = std::count_if(
        shown.begin(), shown.end(), [](std::uint32_t pixel) { return (pixel & Alpha) != Alpha; });
    EXPECT_EQ(transparent, 0) << "at offset " << offset;
    if (offset == 1.0f) {
      EXPECT_EQ(Runs(picture, 120, 318, 321), "dark 318-318, white 319-320, light 321-321");
    }
  }
}

class OddSizedFrame : public Frame {};

TEST_F(OddSizedFrame, CornersAreConvertedOneByOne) {
  // PanelWidth 158.5 and PanelTop 111.5: the panel widths change with the offset.
  const Picture joined = Draw(634, 446, 0.0f);
  EXPECT_EQ(Runs(joined, 112, 150, 480),
            "white 150-157, dark 158-316, light 317-475, white 476-480");
  EXPECT_EQ(joined.At(200, 111), White);
  EXPECT_EQ(joined.At(200, 333), Dark);
  EXPECT_EQ(joined.At(200, 334), White);
  const Picture apart = Draw(634, 446, 1.0f);
  EXPECT_EQ(Runs(apart, 112, 150, 480),
            "white 150-157, dark 158-315, white 316-317, light 318-475, white 476-480");
}

TEST_F(OddSizedFrame, WhereThePanelsOverlapTheLightOneWins) {
  const Picture picture = Draw(642, 480, -0.5f);
  EXPECT_EQ(Runs(picture, 125, 155, 485),
            "white 155-160, dark 161-319, light 320-480, white 481-485");
  EXPECT_EQ(Runs(picture, 350, 319, 322), "dark 319-319, light 320-322");
}

}  // namespace
