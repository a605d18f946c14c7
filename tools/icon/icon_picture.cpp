#include "icon_picture.h"

#include <algorithm>
#include <memory>

#include "animation/split_animation.h"
#include "app/main_window.h"
#include "frame/compose_frame.h"
#include "platform/dialog/dialog_toolkit.h"
#include "platform/display/memory/memory_backend.h"
#include "platform/display_setup.h"
#include "platform/windowing.h"

namespace {

RgbPixels ReadBack(const platform::display::MemoryBackend& display) {
  const platform::display::MemoryWindowState& window = *display.Window();
  RgbPixels picture{window.clientWidth, window.clientHeight, {}};
  picture.rgb.reserve(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const platform::raster::Rgb pixel = window.PixelAt(x, y, display.Screen().format);
      picture.rgb.insert(picture.rgb.end(), {pixel.red, pixel.green, pixel.blue});
    }
  }
  return picture;
}

// How much of each old pixel along one axis lies under one new pixel, in units of
// 1 / newLength of an old pixel: new pixel i spans [i * oldLength, (i + 1) * oldLength)
// and old pixel j spans [j * newLength, (j + 1) * newLength) in those units, so every
// overlap is a whole number and the weights of one new pixel add up to oldLength.
struct Share {
  int oldIndex;
  std::int64_t weight;
};

std::vector<std::vector<Share>> SharesAlong(int oldLength, int newLength) {
  std::vector<std::vector<Share>> shares(newLength);
  for (int i = 0; i < newLength; ++i) {
    const std::int64_t begin = std::int64_t{i} * oldLength;
    const std::int64_t end = begin + oldLength;
    for (std::int64_t j = begin / newLength; j * newLength < end; ++j) {
      const std::int64_t overlap =
          std::min(end, (j + 1) * newLength) - std::max(begin, j * newLength);
      if (overlap > 0) shares[i].push_back({static_cast<int>(j), overlap});
    }
  }
  return shares;
}

}  // namespace

RgbPixels DrawJoinedFrame() {
  auto owned = std::make_unique<platform::display::MemoryBackend>();
  platform::display::MemoryBackend& display = *owned;
  platform::UseDisplayBackend(std::move(owned));

  // The window as the program makes it, initialised by its own handler, and shown.
  MainWindowHandle = CreateDialogWindow(0, MainWindowCaption, -1, -1, MainWindowClientWidth,
                                        MainWindowClientHeight, WS_SYSMENU, 0);
  MainWindowHandler(MainWindowHandle, WM_INITDIALOG, MainWindowHandle, 0);
  ShowWindow(MainWindowHandle, SW_SHOW);
  SplitOffset = 0.0f;
  ComposeFrame();

  RgbPixels picture = ReadBack(display);
  platform::ShutDownPlatform();
  return picture;
}

RgbPixels Crop(const RgbPixels& picture, int left, int top, int width, int height) {
  RgbPixels part{width, height, {}};
  part.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int y = top; y < top + height; ++y) {
    const auto row =
        picture.rgb.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + left) * 3;
    part.rgb.insert(part.rgb.end(), row, row + static_cast<std::ptrdiff_t>(width) * 3);
  }
  return part;
}

RgbPixels ScaleByAreaAverage(const RgbPixels& picture, int width, int height) {
  const std::vector<std::vector<Share>> columns = SharesAlong(picture.width, width);
  const std::vector<std::vector<Share>> rows = SharesAlong(picture.height, height);
  const std::int64_t total = std::int64_t{picture.width} * picture.height;
  RgbPixels scaled{width, height, {}};
  scaled.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::int64_t sums[3] = {0, 0, 0};
      for (const Share& row : rows[y]) {
        for (const Share& column : columns[x]) {
          const std::int64_t weight = row.weight * column.weight;
          const std::size_t at =
              (static_cast<std::size_t>(row.oldIndex) * picture.width + column.oldIndex) * 3;
          for (int channel = 0; channel < 3; ++channel) {
            sums[channel] += weight * picture.rgb[at + channel];
          }
        }
      }
      for (std::int64_t sum : sums) {
        scaled.rgb.push_back(static_cast<std::uint8_t>((2 * sum + total) / (2 * total)));
      }
    }
  }
  return scaled;
}

RgbPixels IconFromFrame(const RgbPixels& joinedFrame, int side) {
  const RgbPixels square = Crop(joinedFrame, IconCropLeft, IconCropTop, IconCropSide, IconCropSide);
  return ScaleByAreaAverage(square, side, side);
}

RgbPixels MakeIcon(int side) {
  return IconFromFrame(DrawJoinedFrame(), side);
}
