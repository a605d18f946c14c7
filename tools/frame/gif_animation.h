// An animated GIF that loops for ever, written frame by frame into memory by giflib. The
// pictures are drawn from a palette given at the start, so they are stored without loss;
// each frame after the first holds only the rectangle that changed since the frame before,
// laid over it, and every pixel is written as a scale x scale block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame_picture.h"

struct GifFileType;

class GifAnimation {
 public:
  // A picture of width x height pixels before the scale; `palette` holds up to 256 colours,
  // three bytes each.
  GifAnimation(int width, int height, int scale, std::vector<std::uint8_t> palette);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // Adds the picture, shown for `milliseconds`, a whole number of hundredths of a second.
  bool AddFrame(const RgbPicture& picture, std::int64_t milliseconds, std::string* error);
  // The whole file; false if it could not be made.
  bool Finish(std::vector<std::uint8_t>* bytes, std::string* error);

 private:
  bool Start(std::string* error);
  bool Failed(const char* what, std::string* error);

  int width_;
  int height_;
  int scale_;
  std::vector<std::uint8_t> palette_;
  GifFileType* file_ = nullptr;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> previous_;  // the palette indices of the picture shown last
  bool started_ = false;
};
