#include "shown_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <type_traits>

using platform::raster::Rgb;

// Rows of pixels are compared as bytes.
static_assert(sizeof(Rgb) == 3 && std::has_unique_object_representations_v<Rgb>);

namespace {

const Rgb& At(const RgbImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(x)];
}

// The first device pixel that shows picture pixel `coordinate`: the first whose centre lies
// in it.
int FirstDevicePixel(int coordinate, double scale) {
  return static_cast<int>(std::ceil(coordinate * scale - 0.5));
}

// The device pixel under the centre of picture pixel `coordinate`.
int DevicePixelUnderCentre(int coordinate, double scale) {
  return static_cast<int>(std::floor((coordinate + 0.5) * scale));
}

// Whether the area shows `picture` at the whole scale `scale` exactly: each device pixel the
// colour of the picture pixel whose block it lies in. False at any other scale.
bool ShowsExactly(const RgbImage& screen, const ScreenRect& area, const RgbImage& picture,
                  double scale) {
  const int k = static_cast<int>(std::lround(scale));
  if (k != scale || k < 1 || area.width != picture.width * k || area.height != picture.height * k) {
    return false;
  }
  // Each picture row as the device rows of its blocks show it, compared a row at a time.
  std::vector<Rgb> expected(static_cast<std::size_t>(area.width));
  for (int y = 0; y < area.height; ++y) {
    if (y % k == 0) {
      const Rgb* row = &At(picture, 0, y / k);
      for (int x = 0; x < area.width; ++x) expected[static_cast<std::size_t>(x)] = row[x / k];
    }
    if (std::memcmp(&At(screen, area.left, area.top + y), expected.data(),
                    expected.size() * sizeof(Rgb)) != 0) {
      return false;
    }
  }
  return true;
}

std::string Describe(const Rgb& colour) {
  std::ostringstream text;
  text << "(" << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue} << ")";
  return text.str();
}

}  // namespace

std::optional<ScreenRect> FindClientArea(const RgbImage& screen, const RgbImage& picture,
                                         double scale) {
  // The dark panel's top-left corner in the picture: its first pixel of the panel's grey.
  constexpr Rgb DarkGrey{150, 150, 150};
  const auto first = std::find(picture.pixels.begin(), picture.pixels.end(), DarkGrey);
  if (first == picture.pixels.end()) return std::nullopt;
  const int cornerX = static_cast<int>(first - picture.pixels.begin()) % picture.width;
  const int cornerY = static_cast<int>(first - picture.pixels.begin()) / picture.width;
  const ScreenRect size{0, 0, static_cast<int>(std::lround(picture.width * scale)),
                        static_cast<int>(std::lround(picture.height * scale))};
  // The panel's edges run on for 100 picture pixels and more in every frame.
  const int run = static_cast<int>(100 * scale);
  for (int y = 1; y + run < screen.height; ++y) {
    for (int x = 1; x + run < screen.width; ++x) {
      if (At(screen, x, y) != DarkGrey || At(screen, x - 1, y) == DarkGrey ||
          At(screen, x, y - 1) == DarkGrey) {
        continue;
      }
      bool edges = true;
      for (int step = 1; step < run && edges; ++step) {
        edges = At(screen, x + step, y) == DarkGrey && At(screen, x, y + step) == DarkGrey;
      }
      if (!edges) continue;
      const ScreenRect area{x - FirstDevicePixel(cornerX, scale),
                            y - FirstDevicePixel(cornerY, scale), size.width, size.height};
      if (area.left >= 0 && area.top >= 0 && area.left + area.width <= screen.width &&
          area.top + area.height <= screen.height) {
        return area;
      }
    }
  }
  return std::nullopt;
}

std::string ScaledPictureDifferences(const RgbImage& screen, const ScreenRect& area,
                                     const RgbImage& picture, double scale,
                                     const ScreenRect& shotAt) {
  // At a whole scale the three checks below come to one: each device pixel is the colour of
  // the picture pixel whose k x k block it lies in. The looks at a rest make this check
  // many times a second over millions of pixels, so it goes first, row by row, and the
  // slower account of what is wrong is made only when it fails.
  if (ShowsExactly(screen, area, picture, scale)) return "";
  std::ostringstream found;
  int shown = 0;
  const auto note = [&](const std::string& what) {
    if (++shown <= 5) found << "\n  " << what;
  };

  // The picture's few colours, searched in order: quicker than any set for so few.
  std::vector<Rgb> colours;
  for (const Rgb& colour : picture.pixels) {
    if (std::find(colours.begin(), colours.end(), colour) == colours.end()) {
      colours.push_back(colour);
    }
  }
  int foreign = 0;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const Rgb& pixel = At(screen, area.left + x, area.top + y);
      if (std::find(colours.begin(), colours.end(), pixel) != colours.end()) continue;
      if (++foreign <= 3) {
        note("device pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
             Describe(pixel) + ", a colour the picture lacks");
      }
    }
  }

  const int whole = static_cast<int>(std::lround(scale));
  int blocks = 0;
  if (whole == scale && whole > 1) {
    for (int y = 0; y < area.height; ++y) {
      for (int x = 0; x < area.width; ++x) {
        const Rgb& pixel = At(screen, area.left + x, area.top + y);
        const Rgb& blockCorner =
            At(screen, area.left + x / whole * whole, area.top + y / whole * whole);
        if (pixel == blockCorner) continue;
        if (++blocks <= 3) {
          note("the block of picture pixel (" + std::to_string(x / whole) + ", " +
               std::to_string(y / whole) + ") is not uniform: " + Describe(blockCorner) + " and " +
               Describe(pixel));
        }
      }
    }
  }

  int sampled = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgb& pixel = At(screen, area.left + DevicePixelUnderCentre(x, scale),
                            area.top + DevicePixelUnderCentre(y, scale));
      const Rgb& expected = At(picture, x, y);
      if (pixel == expected) continue;
      if (++sampled <= 3) {
        note("picture pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") shows " +
             Describe(pixel) + ", expected " + Describe(expected));
      }
    }
  }

  if (foreign == 0 && blocks == 0 && sampled == 0) return "";
  std::ostringstream summary;
  summary << "at (" << shotAt.left + area.left << ", " << shotAt.top + area.top << ") "
          << area.width << " x " << area.height << ", scale " << scale << ": " << foreign
          << " device pixels of colours the picture lacks, " << blocks
          << " device pixels off their block's colour, " << sampled
          << " picture pixels wrong; the first:" << found.str();
  return summary.str();
}

bool ShowsPicture(const RgbImage& screen, const ScreenRect& area, const RgbImage& picture,
                  double scale) {
  const int whole = static_cast<int>(std::lround(scale));
  if (whole == scale) return ShowsExactly(screen, area, picture, scale);
  return ScaledPictureDifferences(screen, area, picture, scale).empty();
}
