#include "platform/portable/display/canvas/canvas_backend.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/portable/clock/browser_clock.h"
#include "platform/portable/clock/clock.h"
#include "platform/portable/display/canvas/keyboard.h"
#include "platform/portable/display/key_translation.h"
#include "platform/portable/display/last_presented.h"
#include "platform/raster/format_conversion.h"
#include "platform/raster/scale.h"

namespace platform::display {
namespace {

// The canvas's pixels are bytes red, green, blue, alpha: as 32-bit words of this (little-
// endian) machine, red in the low byte and an opaque alpha in the high one.
constexpr raster::PixelFormat CanvasFormat{0x000000FF, 0x0000FF00, 0x00FF0000, 32, 0xFF000000};

// A device pixel ratio is taken to the nearest 120th, as the desktops give fractional
// scales: 1.25, 1.5 and 2 are exact.
constexpr int ScaleDenominator = 120;

// What the page's side queues for the next poll: a kind, then for a key the names its event
// gave it and whether Alt was held.
enum CanvasEventKind : int {
  KeyDown = 0,
  KeyUp = 1,
  Focus = 2,
  Blur = 3,
};

// The page's side, in canvas_library.js.
extern "C" {
// Finds the page's canvas (Module.canvas) and its 2D context and starts listening to the
// canvas. 0 when the page gave no canvas or the canvas has no 2D context.
int quorvantel_canvas_open();
// The viewport, the part of the browser's window that the page has: its work area.
int quorvantel_canvas_viewport_width();
int quorvantel_canvas_viewport_height();
// The next queued event as kind | alt << 4, or -1 when none is queued. For a key, its
// event's code and key, each cut to `capacity` bytes with its terminating zero.
int quorvantel_canvas_take_event(char* code, char* key, int capacity);
// Sizes the canvas: cssWidth x cssHeight CSS pixels (fractional where the picture is
// shrunk to a viewport) with a backing store of deviceWidth x deviceHeight. Changing the
// backing store clears it.
void quorvantel_canvas_size(double cssWidth, double cssHeight, int deviceWidth, int deviceHeight);
// Hands the thread back to the browser until performance.now() reads untilMs or the page's
// viewport or device pixel ratio changes, whichever comes first; it may end a little after
// either.
void quorvantel_canvas_wait_for_change(double untilMs);
// Shows the canvas, gives it the keyboard focus, and names the page after the caption.
void quorvantel_canvas_show(const char* caption);
// Puts `count` rectangles of the width x height RGBA buffer at `pixels` on the canvas, the
// buffer's top-left corner at device pixel (x, y): each as left, top, right, bottom in
// device pixels of the buffer (`device`). Then tells the page (Module.onCanvasPresent)
// the moment, the moment the work of this present began, and the same rectangles in the
// program's pixels (`logical`).
void quorvantel_canvas_put(const std::uint8_t* pixels, int width, int height, int x, int y,
                           const int* device, const int* logical, int count, double beganMs);
// Stops listening, hides the canvas and tells the page that the window has gone
// (Module.onCanvasClosed).
void quorvantel_canvas_close();
}

// A sleep at least this long also waits for the page to change its size or ratio, up to
// this much before its end; the clock's own wait, which ends it exactly, does the rest.
constexpr std::int64_t WatchedSleepMarginNs = 4 * platform::NanosecondsPerMillisecond;

// How the canvas shows a picture: the scale of its backing store, and its size in CSS
// pixels.
struct CanvasSize {
  raster::Scale scale;
  double cssWidth = 0;
  double cssHeight = 0;
  friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};

// The picture at its own size in CSS pixels, each device pixel the picture pixel under its
// centre, when the viewport holds it; where the viewport is smaller, the largest whole
// picture that fits in its device pixels, the same way, on a canvas as many CSS pixels as
// those device pixels make.
CanvasSize ChooseSize(int width, int height) {
  const double ratio = emscripten_get_device_pixel_ratio();
  const int viewportWidth = quorvantel_canvas_viewport_width();
  const int viewportHeight = quorvantel_canvas_viewport_height();
  if (viewportWidth >= width && viewportHeight >= height) {
    const long numerator = std::lround(ratio * ScaleDenominator);
    return {{numerator >= 1 ? static_cast<int>(numerator) : 1, ScaleDenominator},
            static_cast<double>(width),
            static_cast<double>(height)};
  }
  // The viewport's device pixels, a hair added so that a product that should be whole is.
  const auto devicePixels = [ratio](int css) {
    return static_cast<int>(std::floor(css * ratio + 1e-6));
  };
  const raster::Scale scale = raster::FittingScale(width, height, devicePixels(viewportWidth),
                                                   devicePixels(viewportHeight));
  return {scale, raster::DeviceLength(width, scale) / ratio,
          raster::DeviceLength(height, scale) / ratio};
}

// An image in the canvas's format, in the module's memory, which the canvas reads from.
class CanvasImage final : public NativeImage {
 public:
  CanvasImage(int width, int height) : storage_(static_cast<std::size_t>(width) * height) {
    image_ = raster::Image{storage_.data(), width, height, width, CanvasFormat};
  }
  raster::Image& Pixels() override { return image_; }

 private:
  std::vector<std::uint32_t> storage_;
  raster::Image image_;
};

class CanvasWindow final : public NativeWindow {
 public:
  // `registered` names the window while it exists: the backend's way to it.
  CanvasWindow(const std::string& caption, int clientWidth, int clientHeight,
               CanvasWindow*& registered)
      : caption_(caption),
        clientWidth_(clientWidth),
        clientHeight_(clientHeight),
        registered_(registered) {
    registered_ = this;
    Resize();
  }
  ~CanvasWindow() override {
    registered_ = nullptr;
    quorvantel_canvas_close();
  }
  CanvasWindow(const CanvasWindow&) = delete;
  CanvasWindow& operator=(const CanvasWindow&) = delete;

  FrameExtents Frame() override { return {}; }
  void MoveFrameTo(int, int) override {}
  void Show() override { quorvantel_canvas_show(caption_.c_str()); }
  std::unique_ptr<NativeImage> CreateImage(int width, int height) override {
    return std::make_unique<CanvasImage>(width, height);
  }
  std::int64_t Present(NativeImage& image, int x, int y, const raster::PixelArea& area) override {
    last_.Remember(image, x, y);
    return Put(image, x, y, area);
  }

  // When the page's device pixel ratio or its viewport has changed the canvas's size, the
  // canvas gets its new size and backing store, and the last image presented is put on it
  // again whole.
  void FollowPage() {
    if (ChooseSize(clientWidth_, clientHeight_) == size_) return;
    Resize();
    last_.PutWhole([this](NativeImage& image, int x, int y, const raster::PixelArea& area) {
      Put(image, x, y, area);
    });
  }

 private:
  void Resize() {
    size_ = ChooseSize(clientWidth_, clientHeight_);
    quorvantel_canvas_size(size_.cssWidth, size_.cssHeight,
                           raster::DeviceLength(clientWidth_, size_.scale),
                           raster::DeviceLength(clientHeight_, size_.scale));
  }

  std::int64_t Put(NativeImage& native, int x, int y, const raster::PixelArea& area) {
    const raster::Image& image = native.Pixels();
    const raster::PixelArea logical = area.ClippedTo(image.width, image.height);
    // At scale 1 the canvas takes the image's own pixels; at any other, the device pixels
    // that show them, copied into a buffer of the device's size.
    const std::uint32_t* pixels = image.pixels;
    int width = image.width;
    int height = image.height;
    const raster::Scale scale = size_.scale;
    if (!scale.IsOne()) {
      width = raster::DeviceLength(image.width, scale);
      height = raster::DeviceLength(image.height, scale);
      deviceBuffer_.resize(static_cast<std::size_t>(width) * height);
      raster::ScaledCopyArea(image, logical, conversion_,
                             {deviceBuffer_.data(), width * 4, CanvasFormat}, scale);
      pixels = deviceBuffer_.data();
    }
    // Each rectangle of the program's pixels and the device pixels it changed.
    std::vector<int> logicalRects;
    std::vector<int> deviceRects;
    std::int64_t devicePixels = 0;
    for (const raster::PixelRect& rect : logical.rects()) {
      const raster::PixelRect put = raster::DeviceRectOf(rect, scale, image.width, image.height);
      logicalRects.insert(logicalRects.end(), {rect.left, rect.top, rect.right, rect.bottom});
      deviceRects.insert(deviceRects.end(), {put.left, put.top, put.right, put.bottom});
      devicePixels += std::int64_t{put.right - put.left} * (put.bottom - put.top);
    }
    quorvantel_canvas_put(reinterpret_cast<const std::uint8_t*>(pixels), width, height,
                          raster::DeviceLength(x, scale), raster::DeviceLength(y, scale),
                          deviceRects.data(), logicalRects.data(),
                          static_cast<int>(logical.rects().size()), BeganMs());
    return devicePixels * static_cast<std::int64_t>(sizeof(std::uint32_t));
  }

  // When the program took up the work of this present, for the page's record: its last
  // look at the clock, which for a tick's present is the reading that took the tick. The
  // record then shows the ticks' pace exactly as the timer kept it, free of how long each
  // frame took to draw or of the thread being held up anywhere after the tick was taken.
  static double BeganMs() {
    return static_cast<double>(LastBrowserClockReadingNs()) / NanosecondsPerMillisecond;
  }

  std::string caption_;
  int clientWidth_;
  int clientHeight_;
  CanvasSize size_;
  // The images are this window's own (CreateImage), in the canvas's format: copied into
  // the device's buffer as they are, through tables made once rather than at each present.
  const raster::FormatConversion conversion_{CanvasFormat, CanvasFormat};
  std::vector<std::uint32_t> deviceBuffer_;
  LastPresented<> last_;
  CanvasWindow*& registered_;
};

class CanvasBackend final : public DisplayBackend {
 public:
  std::unique_ptr<NativeWindow> CreateTopLevel(const std::string& caption, int clientWidth,
                                               int clientHeight, std::string* error) override {
    // The page has one canvas, which goes with the one window shown on it.
    if (canvasTaken_) {
      *error = "the page's canvas has been taken by a window already";
      return nullptr;
    }
    canvasTaken_ = true;
    return std::make_unique<CanvasWindow>(caption, clientWidth, clientHeight, window_);
  }
  raster::PixelRect PrimaryWorkArea() override {
    return {0, 0, quorvantel_canvas_viewport_width(), quorvantel_canvas_viewport_height()};
  }
  void PollEvents(EventSink& sink) override;
  // A long sleep (the rest) follows a change of the page's size or ratio as it comes, so
  // that the picture is whole at its new size at once, not after the sleep.
  void SleepUntil(Clock& clock, std::int64_t deadlineNs) override {
    while (window_ && deadlineNs - clock.NowNs() > WatchedSleepMarginNs) {
      quorvantel_canvas_wait_for_change(static_cast<double>(deadlineNs - WatchedSleepMarginNs) /
                                        platform::NanosecondsPerMillisecond);
      if (window_) window_->FollowPage();
    }
    clock.SleepUntilNs(deadlineNs);
  }

 private:
  CanvasWindow* window_ = nullptr;
  bool canvasTaken_ = false;
};

void CanvasBackend::PollEvents(EventSink& sink) {
  // The page's device pixel ratio changes with the browser's zoom and from one monitor to
  // another, and its viewport with the browser's window; the page tells no event for the
  // ratio in every case (an emulated screen), so every poll looks.
  if (!window_) return;
  window_->FollowPage();
  // Longer than any name of a key the program knows.
  constexpr int NameCapacity = 16;
  char code[NameCapacity];
  char name[NameCapacity];
  for (int taken = quorvantel_canvas_take_event(code, name, NameCapacity); taken >= 0 && window_;
       taken = quorvantel_canvas_take_event(code, name, NameCapacity)) {
    CanvasWindow& window = *window_;
    const int kind = taken & 0xF;
    const bool alt = (taken & 0x10) != 0;
    switch (kind) {
      case KeyDown:
      case KeyUp:
        if (const UINT key = VirtualKeyOf(SymbolOfPageKey(code, name))) {
          sink.OnNativeEvent(
              window, {kind == KeyDown ? NativeEventKind::KeyPressed : NativeEventKind::KeyReleased,
                       key, alt});
        }
        break;
      case Focus:
        sink.OnNativeEvent(window, {NativeEventKind::FocusGained});
        break;
      case Blur:
        sink.OnNativeEvent(window, {NativeEventKind::FocusLost});
        break;
    }
  }
}

}  // namespace

std::unique_ptr<DisplayBackend> OpenCanvasBackend(std::string* error) {
  if (!quorvantel_canvas_open()) {
    *error = "the page has no canvas to draw on";
    return nullptr;
  }
  return std::make_unique<CanvasBackend>();
}

}  // namespace platform::display
