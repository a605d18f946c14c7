// The one interface between the platform layer and a display: a top-level window with a
// fixed client area, images in the screen's pixel format, and the events the desktop
// sends. Each backend lives in a folder of its own beside this file, and its header lists
// what of the following it honours and what it cannot.
//
// What every display keeps to:
// - The client area's size, the images and everything within them (what a present sends,
//   what an exposure asks for) are in the program's pixels: logical pixels. A display may
//   show each logical pixel as k x k pixels of its device, for a whole number k >= 1, its
//   scale, and then scales the images itself: the client area takes k times the asked-for
//   size each way on the screen, and every picture pixel is an exact k x k block of its
//   value there. A display whose desktop scales by a fraction (a Wayland compositor at
//   150 %) may show the picture at that scale instead, each device pixel taking the value of
//   the picture pixel under its centre. Where each display's scale comes from, and the
//   arithmetic they share: docs/architecture.md, Scaling. The screen around the window
//   (the work area, the frame's extents, where the frame goes) is measured in pixels of
//   the screen.
// - A window stays hidden until Show, and is visible from its first present after Show on,
//   showing what was presented. A display may put it on the screen at Show with a plain
//   background, or only once it has a picture; it holds back neither for anything the
//   desktop has still to say (the frame, the place).
// - Placement, the frame, focus and exposures are requests and events that a display may
//   lack: a desktop may place the window where it likes, tell no frame (Frame() reads all
//   zero), never give the focus or say it did, and keep the window's picture itself, so that
//   no exposure ever comes. The program works the same without any of them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/api/platform_types.h"
#include "platform/portable/clock/clock.h"
#include "platform/raster/image.h"
#include "platform/raster/pixel_area.h"

namespace platform::display {

// How far the desktop's frame (title bar, borders) reaches out from each side of the
// client area, in pixels. Four widths in the order of a rectangle's sides, but not a
// rectangle: right and bottom are how far the frame reaches past the client area's right
// and bottom edges, not coordinates.
struct FrameExtents {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// Where a window goes for a frame of the given extents (centred on the work area, say):
// the screen position of the frame's outer top-left corner.
using FramePlacement = std::function<raster::PixelPoint(const FrameExtents& frame)>;

enum class NativeEventKind {
  KeyPressed,      // virtualKey, altHeld
  KeyReleased,     // virtualKey, altHeld
  CloseRequested,  // the close box, Close on the window menu, or the desktop's Alt+F4
  Exposed,         // area: a part of the client area that must be drawn again
  FocusGained,
  FocusLost,
  Destroyed,  // someone else destroyed the window; it is gone from the screen
};

struct NativeEvent {
  NativeEventKind kind;
  UINT virtualKey = 0;
  bool altHeld = false;
  raster::PixelRect area{};  // in client coordinates
};

// An off-screen image in the screen's pixel format, made by the backend so that it can
// share the memory with the display.
class NativeImage {
 public:
  virtual ~NativeImage() = default;
  virtual raster::Image& Pixels() = 0;
  // Returns once the display has finished reading the image for the last present, so
  // that drawing into it cannot tear the frame on the screen.
  virtual void WaitUntilWritable() {}
  // The same, for a caller that writes every pixel of the area `lacking` ends up with
  // before anything reads or presents the image: the image may add to it the parts where
  // it does not hold the picture it held last, instead of bringing them up to date. With
  // nullptr, or in an image that always holds its picture, the same as WaitUntilWritable.
  virtual void WaitUntilWritableLacking(raster::PixelArea* lacking) {
    static_cast<void>(lacking);
    WaitUntilWritable();
  }
  // Expires when the image goes, so that whoever keeps a plain pointer to it (the display,
  // to draw a window again from the last image presented there) can tell.
  std::weak_ptr<void> Lifetime() const { return lifetime_; }

 private:
  std::shared_ptr<void> lifetime_ = std::make_shared<char>();
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  // The frame the desktop adds around the client area, as far as it is known now.
  virtual FrameExtents Frame() = 0;
  // Asks for the window to be placed with the outer top-left corner of its frame at
  // (left, top). A request, not a command: the desktop may place the window elsewhere, and
  // a display that lets no client place its windows ignores it. Nothing depends on the
  // window ending up there.
  virtual void MoveFrameTo(int left, int top) = 0;
  // Asks for the window to be placed by `place` for its frame, as MoveFrameTo does. A
  // desktop that tells the frame only once the window is on the screen gets the request
  // again, once, for the real frame.
  virtual void PlaceFrame(const FramePlacement& place) {
    const raster::PixelPoint position = place(Frame());
    MoveFrameTo(position.x, position.y);
  }
  // Makes the window visible and gives it the input focus.
  virtual void Show() = 0;
  // An image of the given size in the screen's pixel format; nullptr if none can be made.
  virtual std::unique_ptr<NativeImage> CreateImage(int width, int height) = 0;
  // Copies the parts of the image within `area` (image coordinates) into the client area,
  // the image's top-left corner at (x, y), and nothing else of it: a present sends only
  // what has to change on the screen. The copy is on its way to the screen when this
  // returns. The result is how many bytes of pixels went to the display.
  virtual std::int64_t Present(NativeImage& image, int x, int y, const raster::PixelArea& area) = 0;
};

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void OnNativeEvent(NativeWindow& window, const NativeEvent& event) = 0;
};

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // A hidden top-level window captioned `caption` whose client area is exactly
  // clientWidth x clientHeight and cannot be resized, with a close box and no minimise or
  // maximise box. On failure returns nullptr and sets *error to one line naming the
  // display and the reason.
  virtual std::unique_ptr<NativeWindow> CreateTopLevel(const std::string& caption, int clientWidth,
                                                       int clientHeight, std::string* error) = 0;
  // The work area of the primary monitor: the part of the screen that windows may use
  // (the desktop less panels and docks), in screen pixels.
  virtual raster::PixelRect PrimaryWorkArea() = 0;
  // Hands every event that has arrived to the sink, in order, without blocking.
  virtual void PollEvents(EventSink& sink) = 0;
  // Blocks the thread until `clock` reads `deadlineNs`, keeping the picture: a part of a
  // window that the screen loses meanwhile is drawn again at once from the last image
  // presented there, and no event reaches the sink. The events wait for the next poll.
  virtual void SleepUntil(Clock& clock, std::int64_t deadlineNs) { clock.SleepUntilNs(deadlineNs); }
};

}  // namespace platform::display
