#include "icon_picture.h"

#include <algorithm>

#include "app/main_window.h"

namespace {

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

RgbPicture DrawJoinedFrame() {
  return DrawFrame(MainWindowClientWidth, MainWindowClientHeight, 0.0f);
}

RgbPicture Crop(const RgbPicture& picture, int left, int top, int width, int height) {
  RgbPicture part{width, height, {}};
  part.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int y = top; y < top + height; ++y) {
    const auto row =
        picture.rgb.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + left) * 3;
    part.rgb.insert(part.rgb.end(), row, row + static_cast<std::ptrdiff_t>(width) * 3);
  }
  return part;
}

RgbPicture ScaleByAreaAverage(const RgbPicture& picture, int width, int height) {
  const std::vector<std::vector<Share>> columns = SharesAlong(picture.width, width);
  const std::vector<std::vector<Share>> rows = SharesAlong(picture.height, height);
  const std::int64_t total = std::int64_t{picture.width} * picture.height;
  RgbPicture scaled{width, height, {}};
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

RgbPicture IconFromFrame(const RgbPicture& joinedFrame, int side) {
  const RgbPicture square =
      Crop(joinedFrame, IconCropLeft, IconCropTop, IconCropSide, IconCropSide);
  return ScaleByAreaAverage(square, side, side);
}

RgbPicture MakeIcon(int side) {
  return IconFromFrame(DrawJoinedFrame(), side);
}
