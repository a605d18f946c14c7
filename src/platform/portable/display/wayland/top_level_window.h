// The program's top-level window on Wayland: a wl_surface made an xdg_toplevel, with the
// frame drawn by the compositor where it offers to (xdg-decoration) and by the frame
// library elsewhere. It answers the compositor's configures itself, always with its one
// size, takes its scale from what the compositor tells of it, and queues for the
// platform's poll what the platform is to hear (close). Its present (its shared-memory
// buffers of device pixels and their commits) is defined with the image, in
// window_image.cpp.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/portable/display/display_backend.h"
#include "platform/portable/display/last_presented.h"
#include "platform/portable/display/wayland/buffer_ledger.h"
#include "platform/portable/display/wayland/connection.h"
#include "platform/portable/display/wayland/shm_buffer.h"
#include "platform/portable/display/wayland/window_image.h"
#include "platform/raster/format_conversion.h"
#include "platform/raster/scale.h"

struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct libdecor_frame;
struct libdecor_configuration;

namespace platform::display::wayland {

class TopLevelWindow final : public NativeWindow {
 public:
  // A window that stays off the screen until Show; nullptr, with *error set, if the
  // compositor's objects for it cannot be made.
  static std::unique_ptr<TopLevelWindow> Create(std::shared_ptr<Connection> connection,
                                                const std::string& caption, int clientWidth,
                                                int clientHeight, std::string* error);
  ~TopLevelWindow() override;
  TopLevelWindow(const TopLevelWindow&) = delete;
  TopLevelWindow& operator=(const TopLevelWindow&) = delete;

  // A Wayland client learns nothing of its frame and cannot place its window: the
  // compositor does both.
  FrameExtents Frame() override { return FrameExtents{}; }
  void MoveFrameTo(int, int) override {}
  void PlaceFrame(const FramePlacement&) override {}
  void Show() override;
  std::unique_ptr<NativeImage> CreateImage(int width, int height) override;
  // In window_image.cpp, as the rest of the present path.
  std::int64_t Present(NativeImage& image, int x, int y, const raster::PixelArea& area) override;

  wl_surface* surface() const { return surface_; }
  // After the connection has dispatched events: a scale that changed shows the last
  // picture again at the new one, and a present held back for the last frame goes out.
  void Settle();
  // The outputs changed (one came, went, or told another scale).
  void OutputsChanged() { scaleDirty_ = true; }
  void OutputGone(wl_output* output);
  // Before the platform draws into the image: where the picture lives in the buffer the
  // compositor shows, it moves to one the compositor does not hold, brought up to date
  // from the one shown; so no pixel is ever written into a held buffer. Given `lacking`,
  // the drawing writes what the buffer moved to lacks, and the parts are added there
  // instead of copied.
  void MakeWritable(WindowImage& image, raster::PixelArea* lacking = nullptr);

 private:
  TopLevelWindow(std::shared_ptr<Connection> connection, int clientWidth, int clientHeight);

  bool MakeShellSurface(const std::string& caption);
  bool MakeDecoratedSurface(const std::string& caption);
  void Activate();

  // The present path, in window_image.cpp.
  // Sends what is waiting to be presented, unless a frame is still queued at the
  // compositor (then it goes when that one is shown) or the window is not configured yet.
  // Returns the bytes of pixels written.
  std::int64_t CommitPending();
  // A buffer the compositor does not hold, made if there are fewer than the most, else
  // waited for; none if none came, or the buffers are no longer of the scale in use.
  std::optional<int> FreeBuffer();
  // Moves the picture from the buffer shown into a free one, given what it lacks; where
  // there is none, into the image's own memory. False if the picture stays where it is.
  // Given `lacking`, what the free buffer lacks is added there for the drawing that
  // follows to write, and not copied.
  bool MoveImageToFreeBuffer(raster::PixelArea* lacking = nullptr);
  // The picture goes back into the image's own memory, if it lives in a buffer.
  void LeaveBuffers();
  // Puts every buffer out of use (for buffers of another size): the free ones go at once,
  // the held ones once the compositor has let go of them.
  void RetireBuffers();
  void BufferReleased(ShmBuffer& buffer);

  raster::Scale ChosenScale() const;
  // Takes the scale the compositor's outputs ask for, or, where the output has no room
  // for the window at it, the largest whole one below that fits (FitWholeScale): the
  // picture's scale, the buffers' and the window's logical size. True if the window's
  // logical size changed.
  bool ChooseScales();
  // The smallest logical size of the outputs of scale `scale` that the window is on (of
  // all outputs, before it is on any); empty when none is known.
  raster::PixelRect RoomAtScale(int scale) const;
  // Tells the compositor the window's new logical size, as its least and greatest size
  // (and, in libdecor's frame, its content size).
  void ApplyWindowSize();
  // A configure answered: the window is ready for its first buffer, and one that has a
  // buffer commits so that the answer takes effect.
  void Configured();

  static void OnEnter(void* data, wl_surface* surface, wl_output* output);
  static void OnLeave(void* data, wl_surface* surface, wl_output* output);
#if defined(WL_SURFACE_PREFERRED_BUFFER_SCALE_SINCE_VERSION)
  static void OnPreferredBufferScale(void* data, wl_surface* surface, std::int32_t factor);
#endif
  static void OnFrameDone(void* data, wl_callback* callback, std::uint32_t time);
  static void OnPreferredScale(void* data, wp_fractional_scale_v1* scale, std::uint32_t scale120);
  static void OnSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void OnToplevelConfigure(void* data, xdg_toplevel* toplevel, std::int32_t width,
                                  std::int32_t height, wl_array* states);
  static void OnToplevelClose(void* data, xdg_toplevel* toplevel);
  static void OnDecoratedConfigure(libdecor_frame* frame, libdecor_configuration* configuration,
                                   void* data);
  static void OnDecoratedClose(libdecor_frame* frame, void* data);
  static void OnDecoratedCommit(libdecor_frame* frame, void* data);

  std::shared_ptr<Connection> connection_;
  int clientWidth_;
  int clientHeight_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  libdecor_frame* frame_ = nullptr;
  wp_fractional_scale_v1* fractionalScale_ = nullptr;
  wp_viewport* viewport_ = nullptr;
  wl_callback* frameCallback_ = nullptr;

  bool shown_ = false;
  // States the last toplevel configure granted, to be handed back once it is answered.
  bool handBackMaximized_ = false;
  bool handBackFullScreen_ = false;
  bool configured_ = false;
  bool attached_ = false;  // a buffer has been committed: the window is on the screen

  // What the compositor said of the scale.
  std::vector<wl_output*> entered_;
  std::optional<int> preferred120_;
  // The whole scale the compositor prefers for the surface's buffers (wl_surface 6).
  std::optional<int> preferredWhole_;
  bool scaleDirty_ = true;
  // Device pixels per picture pixel.
  raster::Scale scale_;
  // At a whole scale, the buffers' scale (wl_surface.set_buffer_scale), which is larger
  // than the picture's where the output has no room for the window at its own scale; and
  // the window's size in logical pixels, the picture's size at those two scales.
  int bufferScale_ = 1;
  int windowWidth_;
  int windowHeight_;
  // The present path's state (window_image.cpp).
  // The scale the buffers were made for, and the buffers, in the ledger's order.
  std::optional<raster::Scale> buffersScale_;
  BufferLedger ledger_;
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
  std::vector<std::unique_ptr<ShmBuffer>> retired_;
  // Retired buffers the compositor has let go of, to be destroyed at the next Settle.
  std::vector<std::unique_ptr<ShmBuffer>> released_;
  raster::FormatConversion conversion_;

  // The logical pixels changed since the last commit, and the image they are in.
  raster::PixelArea pending_;
  LastPresented<WindowImage> last_;
  // The buffer that the image's pixels are, when they live in one.
  std::optional<int> imageBuffer_;
  // Bytes copied between buffers since the last commit, to move the picture.
  std::int64_t movedBytes_ = 0;
  // Expires with the window, for the images it made.
  std::shared_ptr<void> lifetime_ = std::make_shared<char>();
};

}  // namespace platform::display::wayland
