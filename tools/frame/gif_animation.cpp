/*
 * Encodes pictures of a fixed palette into a looping GIF held in memory. The first accepted
 * picture opens the giflib stream and writes the header; each picture is then turned into palette
 * indices, compared with the indices of the one before, and written as the rectangle that changed.
 * giflib hands its output to a callback that appends to the object's own byte vector. Finish
 * closes the stream, which completes the file, and only then gives the bytes away.
 */
#include "gif_animation.h"

#include <gif_lib.h>

#include <algorithm>

namespace {

constexpr int HundredthsOfASecondMs = 10;
constexpr int MaxColours = 256;

// giflib's write callback: UserData is the vector given to EGifOpen. Returning the full length
// tells giflib that the write succeeded; any other count would be taken as a failure.
int AppendGifBytes(GifFileType* file, const GifByteType* data, int length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(file->UserData);
  bytes->insert(bytes->end(), data, data + length);
  return length;
}

// The smallest power of two, at least 2, that holds `colours` entries, as a GIF colour
// table must be.
int TableSize(int colours) {
  // The four colours of a frame give 4, five would give 8, and a single one still gives 2.
  int size = 2;
  while (size < colours) size *= 2;
  return size;
}

struct Rectangle {
  int left = 0, top = 0, width = 0, height = 0;
};

// The smallest rectangle that holds every pixel in which the two pictures differ; one
// pixel if they are the same, since a frame cannot be empty.
Rectangle ChangedRectangle(const std::vector<std::uint8_t>& before,
                           const std::vector<std::uint8_t>& after, int width, int height) {
  // Starting values that any differing pixel replaces: the minimums begin past the far edge and
  // the maximums before the near one. If row 2 differs in columns 3 to 6 and row 5 in columns 1 to
  // 4, the result is left 1, top 2, width 6, height 4.
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* a = &before[static_cast<std::size_t>(y) * width];
    const std::uint8_t* b = &after[static_cast<std::size_t>(y) * width];
    // Besides saving time, this skip keeps the two scans below inside the row: they have no bounds
    // check and stop only because some pixel differs.
    if (std::equal(a, a + width, b)) continue;
    top = std::min(top, y);
    bottom = y;
    int x = 0;
    while (a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = width - 1;
    while (a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  if (bottom < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

GifAnimation::GifAnimation(int width, int height, int scale, std::vector<std::uint8_t> palette)
    : width_(width), height_(height), scale_(scale), palette_(std::move(palette)) {}

GifAnimation::~GifAnimation() {
  // Still open only if Finish was not reached. Closing may write through the callback, which works
  // here because bytes_ outlives the destructor's body.
  if (file_) EGifCloseFile(file_, nullptr);
}

bool GifAnimation::Failed(const char* what, std::string* error) {
  *error = std::string("cannot encode the GIF's ") + what + ": " +
           (file_ ? GifErrorString(file_->Error) : "giflib failed");
  return false;
}

// The screen, its colour table and the loop, before the first frame.
bool GifAnimation::Start(std::string* error) {
  int code = 0;
  // giflib keeps the address of bytes_ for as long as the file is open, so this object must not be
  // copied or moved meanwhile.
  file_ = EGifOpen(&bytes_, AppendGifBytes, &code);
  if (!file_) {
    *error = std::string("cannot start the GIF: ") + GifErrorString(code);
    return false;
  }
  // The graphics-control and application extensions are GIF89a's.
  EGifSetGifVersion(file_, true);
  const int colours = static_cast<int>(palette_.size() / 3);
  if (colours < 1 || colours > MaxColours || palette_.size() % 3 != 0) {
    *error = "a GIF's palette holds 1 to 256 colours";
    return false;
  }
  // GifMakeMapObject refuses a count that is not a power of two, hence the rounding up.
  ColorMapObject* table = GifMakeMapObject(TableSize(colours), nullptr);
  if (!table) return Failed("colour table", error);
  for (int i = 0; i < table->ColorCount; ++i) {
    // Entries past the palette are padding, filled with black; AddFrame searches only the real
    // colours, so no pixel refers to them.
    const bool used = i < colours;
    table->Colors[i] = {used ? palette_[i * 3] : GifByteType{0},
                        used ? palette_[i * 3 + 1] : GifByteType{0},
                        used ? palette_[i * 3 + 2] : GifByteType{0}};
  }
  const int put =
      EGifPutScreenDesc(file_, width_ * scale_, height_ * scale_, table->BitsPerPixel, 0, table);
  // giflib has made its own copy of the table, so ours is freed whether or not the call succeeded.
  GifFreeMapObject(table);
  if (put != GIF_OK) return Failed("screen", error);

  // The loop: NETSCAPE2.0's sub-block 1 with a count of 0, for ever.
  static const GifByteType Application[] = "NETSCAPE2.0";
  static const GifByteType LoopForEver[] = {1, 0, 0};
  if (EGifPutExtensionLeader(file_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(file_, 11, Application) != GIF_OK ||
      EGifPutExtensionBlock(file_, sizeof LoopForEver, LoopForEver) != GIF_OK ||
      EGifPutExtensionTrailer(file_) != GIF_OK) {
    return Failed("loop", error);
  }
  started_ = true;
  return true;
}

bool GifAnimation::AddFrame(const RgbPicture& picture, std::int64_t milliseconds,
                            std::string* error) {
  if (picture.width != width_ || picture.height != height_) {
    *error = "a picture of the animation has another size";
    return false;
  }
  // The delay is a 16-bit count of hundredths: 20 ms is stored as 2, 25 ms is refused rather than
  // rounded, and 655350 ms is the longest that fits.
  if (milliseconds <= 0 || milliseconds % HundredthsOfASecondMs != 0 ||
      milliseconds / HundredthsOfASecondMs > 0xFFFF) {
    *error = "a picture shown for " + std::to_string(milliseconds) +
             " ms has no exact delay in hundredths of a second";
    return false;
  }
  // Opened only after the checks above, so a picture they refuse leaves nothing begun.
  if (!started_ && !Start(error)) return false;

  const int colours = static_cast<int>(palette_.size() / 3);
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width_) * height_);
  const std::uint8_t* rgb = picture.rgb.data();
  int index = 0;  // the colour of the pixel before, which the next one most often has too
  for (std::size_t i = 0; i < indices.size(); ++i, rgb += 3) {
    const auto same = [&](int entry) {
      const std::uint8_t* colour = &palette_[static_cast<std::size_t>(entry) * 3];
      return rgb[0] == colour[0] && rgb[1] == colour[1] && rgb[2] == colour[2];
    };
    // The search starts over from entry 0 only when the colour changes. An exact match is
    // required, which is what keeps the animation lossless.
    if (!same(index)) {
      index = 0;
      while (index < colours && !same(index)) ++index;
      if (index == colours) {
        *error = "a picture of the animation has a colour outside its palette";
        return false;
      }
    }
    indices[i] = static_cast<std::uint8_t>(index);
  }
  // No previous indices means the first frame, which must cover the whole screen because there is
  // nothing beneath it.
  const Rectangle changed = previous_.empty()
                                ? Rectangle{0, 0, width_, height_}
                                : ChangedRectangle(previous_, indices, width_, height_);

  // Laid over the frame before, which stays. No index is transparent: the kept pixels
  // written as one would break the pictures' runs of one colour into more and shorter
  // runs, and the file comes out larger.
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(milliseconds / HundredthsOfASecondMs);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
  if (EGifPutExtension(file_, GRAPHICS_EXT_FUNC_CODE, length, extension) != GIF_OK) {
    return Failed("frame delay", error);
  }
  const int k = scale_;
  // The comparison ran on unscaled pixels, so position and size are both multiplied: left 1, top
  // 2, 6 x 4 at scale 3 becomes left 3, top 6, 18 x 12. The loop below must then supply exactly
  // that many pixels.
  if (EGifPutImageDesc(file_, changed.left * k, changed.top * k, changed.width * k,
                       changed.height * k, false, nullptr) != GIF_OK) {
    return Failed("frame", error);
  }
  std::vector<GifPixelType> line(static_cast<std::size_t>(changed.width) * k);
  for (int y = changed.top; y < changed.top + changed.height; ++y) {
    const std::uint8_t* row = &indices[static_cast<std::size_t>(y) * width_ + changed.left];
    for (int x = 0; x < changed.width; ++x) {
      std::fill_n(&line[static_cast<std::size_t>(x) * k], k, row[x]);
    }
    // The row is widened once and written k times, which makes each pixel a k x k block.
    for (int copy = 0; copy < k; ++copy) {
      if (EGifPutLine(file_, line.data(), static_cast<int>(line.size())) != GIF_OK) {
        return Failed("pixels", error);
      }
    }
  }
  // Kept only once the frame is fully written, as the next frame's rectangle is measured against
  // what is on the screen.
  previous_ = std::move(indices);
  return true;
}

bool GifAnimation::Finish(std::vector<std::uint8_t>* bytes, std::string* error) {
  if (!started_) {
    *error = "the animation has no frames";
    return false;
  }
  int code = 0;
  const int closed = EGifCloseFile(file_, &code);
  // Cleared before the result is looked at, so the destructor does not close the same file again.
  file_ = nullptr;
  if (closed != GIF_OK) {
    *error = std::string("cannot finish the GIF: ") + GifErrorString(code);
    return false;
  }
  *bytes = std::move(bytes_);
  return true;
}
