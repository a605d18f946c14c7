// The last image presented in a window and where it went, for a display that draws the
// window again from it when the screen loses a part of the window or the window's scale
// changes. The image belongs to the program, which may destroy it at any time; the record
// tells by the image's lifetime, and then holds nothing.
#pragma once

#include <memory>

#include "platform/portable/display/display_backend.h"
#include "platform/raster/pixel_area.h"

namespace platform::display {

// `Image` is the backend's own kind of NativeImage where it needs that kind back.
template <typename Image = NativeImage>
class LastPresented {
 public:
  // `image` has just been presented with its top-left corner at (x, y) of the client area.
  void Remember(Image& image, int x = 0, int y = 0) {
    image_ = &image;
    lifetime_ = image.Lifetime();
    x_ = x;
    y_ = y;
  }

  // The image, while it lives; nullptr once it has gone, or before any present.
  Image* image() const { return lifetime_.expired() ? nullptr : image_; }
  // Where its top-left corner went, in the program's pixels.
  int x() const { return x_; }
  int y() const { return y_; }

  // Hands the image, where it went and the whole of it to `put` (as a present takes them),
  // if it still lives.
  template <typename Put>
  void PutWhole(Put&& put) const {
    if (Image* last = image()) {
      put(*last, x_, y_, raster::PixelArea::Whole(last->Pixels().width, last->Pixels().height));
    }
  }

 private:
  Image* image_ = nullptr;
  std::weak_ptr<void> lifetime_;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace platform::display
