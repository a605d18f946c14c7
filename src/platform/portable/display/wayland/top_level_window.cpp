#include "platform/portable/display/wayland/top_level_window.h"

#include <fractional-scale-v1-client.h>
#include <libdecor.h>
#include <viewporter-client.h>
#include <xdg-activation-v1-client.h>
#include <xdg-decoration-unstable-v1-client.h>
#include <xdg-shell-client.h>

#include <algorithm>
#include <cstdlib>

#include "platform/portable/display/wayland/scale_choice.h"

namespace platform::display::wayland {
namespace {

// The id that names the program to the desktop, the same as its menu entry's, so that
// docks show its icon.
constexpr const char* AppId = "org.quorvantel.Quorvantel";

// The compositor answers a new window with its first configure at once; the bound only
// keeps a stuck compositor from hanging the start.
constexpr std::int64_t ConfigureTimeoutNs = 2'000'000'000;
// A compositor lets go of a buffer by the next frame it shows; one that holds all of them
// this long has the present wait for the next one instead.
constexpr std::int64_t ReleaseTimeoutNs = 1'000'000'000;

constexpr std::int64_t BytesPerPixel = 4;

}  // namespace

std::unique_ptr<TopLevelWindow> TopLevelWindow::Create(std::shared_ptr<Connection> connection,
                                                       const std::string& caption, int clientWidth,
                                                       int clientHeight, std::string* error) {
  std::unique_ptr<TopLevelWindow> window(
      new TopLevelWindow(std::move(connection), clientWidth, clientHeight));
  Connection& display = *window->connection_;
  window->surface_ = wl_compositor_create_surface(display.compositor());
  static const wl_surface_listener surfaceListener = {.enter = OnEnter, .leave = OnLeave};
  wl_surface_add_listener(window->surface_, &surfaceListener, window.get());
  display.AddWindow(window->surface_, window.get());
  // The size the window asks for depends on the scale it can be shown at.
  window->ChooseScales();

  // The compositor's own fractional scale, where it gives one and a viewport can show a
  // buffer of that many pixels at the window's logical size.
  if (display.fractionalScaleManager() && display.viewporter()) {
    static const wp_fractional_scale_v1_listener scaleListener = {.preferred_scale =
                                                                      OnPreferredScale};
    window->fractionalScale_ = wp_fractional_scale_manager_v1_get_fractional_scale(
        display.fractionalScaleManager(), window->surface_);
    wp_fractional_scale_v1_add_listener(window->fractionalScale_, &scaleListener, window.get());
    window->viewport_ = wp_viewporter_get_viewport(display.viewporter(), window->surface_);
  }

  const bool made = display.decorations() ? window->MakeDecoratedSurface(caption)
                                          : window->MakeShellSurface(caption);
  if (!made) {
    *error = "the compositor gave no window for the surface";
    return nullptr;
  }
  display.Flush();
  return window;
}

TopLevelWindow::TopLevelWindow(std::shared_ptr<Connection> connection, int clientWidth,
                               int clientHeight)
    : connection_(std::move(connection)),
      clientWidth_(clientWidth),
      clientHeight_(clientHeight),
      windowWidth_(clientWidth),
      windowHeight_(clientHeight),
      ledger_(clientWidth, clientHeight),
      conversion_(ShmBuffer::Format(), ShmBuffer::Format()) {}

bool TopLevelWindow::MakeShellSurface(const std::string& caption) {
  Connection& display = *connection_;
  static const xdg_surface_listener surfaceListener = {.configure = OnSurfaceConfigure};
  static const xdg_toplevel_listener toplevelListener = {
      .configure = OnToplevelConfigure,
      .close = OnToplevelClose,
      .configure_bounds = nullptr,  // versions 4 and later, not spoken
      .wm_capabilities = nullptr,
  };
  xdgSurface_ = xdg_wm_base_get_xdg_surface(display.wmBase(), surface_);
  xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
  xdg_toplevel_set_title(toplevel_, caption.c_str());
  xdg_toplevel_set_app_id(toplevel_, AppId);
  // The same least and greatest size: a window of one size, which compositors neither let
  // be resized nor maximise, and which tiling ones float.
  xdg_toplevel_set_min_size(toplevel_, windowWidth_, windowHeight_);
  xdg_toplevel_set_max_size(toplevel_, windowWidth_, windowHeight_);
  if (display.decorationManager()) {
    decoration_ =
        zxdg_decoration_manager_v1_get_toplevel_decoration(display.decorationManager(), toplevel_);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  return true;
}

bool TopLevelWindow::MakeDecoratedSurface(const std::string& caption) {
  static libdecor_frame_interface frameInterface = {
      .configure = OnDecoratedConfigure,
      .close = OnDecoratedClose,
      .commit = OnDecoratedCommit,
      .dismiss_popup = [](libdecor_frame*, const char*, void*) {},
      .reserved0 = nullptr,
      .reserved1 = nullptr,
      .reserved2 = nullptr,
      .reserved3 = nullptr,
      .reserved4 = nullptr,
      .reserved5 = nullptr,
      .reserved6 = nullptr,
      .reserved7 = nullptr,
      .reserved8 = nullptr,
      .reserved9 = nullptr,
  };
  frame_ = libdecor_decorate(connection_->decorations(), surface_, &frameInterface, this);
  if (!frame_) return false;
  libdecor_frame_set_title(frame_, caption.c_str());
  libdecor_frame_set_app_id(frame_, AppId);
  libdecor_frame_set_min_content_size(frame_, windowWidth_, windowHeight_);
  libdecor_frame_set_max_content_size(frame_, windowWidth_, windowHeight_);
  // A caption bar with the title and the close box, and nothing to resize, minimise or
  // make full screen.
  libdecor_frame_unset_capabilities(
      frame_, static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_MINIMIZE |
                                                 LIBDECOR_ACTION_FULLSCREEN));
  return true;
}

TopLevelWindow::~TopLevelWindow() {
  // An image that outlives the window keeps its picture in memory of its own.
  LeaveBuffers();
  connection_->RemoveWindow(surface_);
  if (frameCallback_) wl_callback_destroy(frameCallback_);
  if (fractionalScale_) wp_fractional_scale_v1_destroy(fractionalScale_);
  if (viewport_) wp_viewport_destroy(viewport_);
  if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
  if (frame_) libdecor_frame_unref(frame_);
  if (toplevel_) xdg_toplevel_destroy(toplevel_);
  if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
  if (surface_) wl_surface_destroy(surface_);
  buffers_.clear();
  retired_.clear();
  released_.clear();
  connection_->Flush();
}

void TopLevelWindow::Show() {
  if (shown_) return;
  shown_ = true;
  // The first commit, without a buffer, asks the compositor for the first configure; the
  // window appears with the first present after it.
  if (frame_) {
    libdecor_frame_map(frame_);
  } else {
    wl_surface_commit(surface_);
  }
  Activate();
  connection_->Flush();
  // The first present needs the configure answered; the compositor sends it at once.
  connection_->DispatchUntilDone([this] { return configured_; }, ConfigureTimeoutNs);
}

void TopLevelWindow::Activate() {
  // A launcher that started the program hands it the right to take the focus in this
  // variable, which is for this window alone and not for what the program might start.
  const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
  if (!token || !*token) return;
  if (xdg_activation_v1* activation = connection_->activation()) {
    xdg_activation_v1_activate(activation, token, surface_);
  }
  unsetenv("XDG_ACTIVATION_TOKEN");
}

std::unique_ptr<NativeImage> TopLevelWindow::CreateImage(int width, int height) {
  return WindowImage::Create(width, height, this, lifetime_);
}

std::int64_t TopLevelWindow::Present(NativeImage& image, int x, int y,
                                     const raster::PixelArea& area) {
  // The images presented in a window of this backend are those its CreateImage made. The
  // buffers show the client area, so an image is shown when it covers it from the corner,
  // as the drawing surface does.
  auto* ours = dynamic_cast<WindowImage*>(&image);
  if (!ours || x != 0 || y != 0 || ours->Pixels().width != clientWidth_ ||
      ours->Pixels().height != clientHeight_) {
    return 0;
  }
  if (ours != lastImage_ || lastImageLifetime_.expired()) {
    // Another image: the one before, if it still lives, takes its picture back.
    LeaveBuffers();
    lastImage_ = ours;
    lastImageLifetime_ = image.Lifetime();
  }
  const raster::PixelArea changed = area.ClippedTo(clientWidth_, clientHeight_);
  pending_.AddApart(changed.rects());
  return CommitPending();
}

raster::Scale TopLevelWindow::ChosenScale() const {
  std::vector<int> entered;
  for (wl_output* output : entered_) entered.push_back(connection_->OutputScale(output));
  return ChooseScale(preferred120_, viewport_ != nullptr, entered, connection_->OutputScales());
}

bool TopLevelWindow::ChooseScales() {
  const int widthBefore = windowWidth_;
  const int heightBefore = windowHeight_;
  scale_ = ChosenScale();
  bufferScale_ = 1;
  windowWidth_ = clientWidth_;
  windowHeight_ = clientHeight_;
  // A fractional scale goes through the viewport at the picture's logical size.
  if (scale_.denominator == 1) {
    const int outputScale = scale_.numerator;
    const WholeScales fit =
        FitWholeScale(outputScale, RoomAtScale(outputScale), clientWidth_, clientHeight_);
    scale_ = raster::Scale::Whole(fit.picture);
    bufferScale_ = fit.buffer;
    windowWidth_ = clientWidth_ * fit.picture / fit.buffer;
    windowHeight_ = clientHeight_ * fit.picture / fit.buffer;
  }
  return windowWidth_ != widthBefore || windowHeight_ != heightBefore;
}

raster::PixelRect TopLevelWindow::RoomAtScale(int scale) const {
  const std::vector<wl_output*> considered = entered_.empty() ? connection_->Outputs() : entered_;
  std::optional<raster::PixelRect> smallest;
  for (wl_output* output : considered) {
    if (connection_->OutputScale(output) != scale) continue;
    const raster::PixelRect area = connection_->OutputArea(output);
    if (raster::IsEmpty(area)) continue;
    if (!smallest ||
        std::int64_t{area.right} * area.bottom < std::int64_t{smallest->right} * smallest->bottom) {
      smallest = area;
    }
  }
  return smallest.value_or(raster::PixelRect{0, 0, 0, 0});
}

void TopLevelWindow::ApplyWindowSize() {
  if (toplevel_) {
    xdg_toplevel_set_min_size(toplevel_, windowWidth_, windowHeight_);
    xdg_toplevel_set_max_size(toplevel_, windowWidth_, windowHeight_);
  }
  if (frame_) {
    libdecor_frame_set_min_content_size(frame_, windowWidth_, windowHeight_);
    libdecor_frame_set_max_content_size(frame_, windowWidth_, windowHeight_);
    // A frame already configured takes the new content size at once.
    if (configured_) {
      libdecor_state* state = libdecor_state_new(windowWidth_, windowHeight_);
      libdecor_frame_commit(frame_, state, nullptr);
      libdecor_state_free(state);
    }
  }
}

std::int64_t TopLevelWindow::CommitPending() {
  if (!configured_ || lastImageLifetime_.expired()) return 0;
  // One frame queued at the compositor at most: the rest waits until it has been shown,
  // and then goes as one.
  if (frameCallback_) return 0;
  // The first present shows the window even if it changes nothing.
  if (pending_.empty() && attached_) return 0;
  if (scaleDirty_) {
    scaleDirty_ = false;
    if (ChooseScales()) ApplyWindowSize();
  }
  if (buffersScale_ != scale_) {
    // Buffers of another size: each must be given the whole picture, from the image's
    // own memory.
    LeaveBuffers();
    RetireBuffers();
    buffersScale_ = scale_;
    pending_ = raster::PixelArea::Whole(clientWidth_, clientHeight_);
  }

  // What changed since the buffer the compositor shows now: this present's rectangles.
  const raster::PixelArea damage =
      raster::DeviceAreaOf(pending_, scale_, clientWidth_, clientHeight_);
  std::int64_t bytes = 0;
  // Where the picture lives in a buffer, it was drawn there in place; it moves to a free
  // one only if it is still the one shown (a present with nothing drawn since the last).
  if (imageBuffer_ && ledger_.Held(*imageBuffer_) && !MoveImageToFreeBuffer()) return 0;
  int chosen = 0;
  if (imageBuffer_) {
    chosen = *imageBuffer_;
    ledger_.Fill(chosen, pending_);  // it lacks nothing but what was drawn into it
    bytes = movedBytes_ + damage.Pixels() * BytesPerPixel;
  } else {
    const std::optional<int> free = FreeBuffer();
    if (!free) return 0;
    chosen = *free;
    const raster::PixelArea written = ledger_.Fill(chosen, pending_);
    raster::ScaledCopyArea(lastImage_->Pixels(), written, conversion_,
                           buffers_[static_cast<std::size_t>(chosen)]->Pixels(), scale_);
    bytes =
        raster::DeviceAreaOf(written, scale_, clientWidth_, clientHeight_).Pixels() * BytesPerPixel;
  }
  movedBytes_ = 0;
  ShmBuffer& buffer = *buffers_[static_cast<std::size_t>(chosen)];

  wl_surface_attach(surface_, buffer.buffer(), 0, 0);
  if (viewport_) {
    // The buffer's pixels, however many, cover the window's logical size.
    wp_viewport_set_destination(viewport_, windowWidth_, windowHeight_);
  } else {
    wl_surface_set_buffer_scale(surface_, bufferScale_);
  }
  if (connection_->compositorVersion() >= 4) {
    for (const raster::PixelRect& rect : damage.rects()) {
      wl_surface_damage_buffer(surface_, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top);
    }
  } else {
    // In the surface's logical pixels: the picture's own where the window has its size,
    // else the device pixels over the buffers' scale, rounded out.
    const bool pictureSized = windowWidth_ == clientWidth_ && windowHeight_ == clientHeight_;
    const int over = bufferScale_;
    for (const raster::PixelRect& rect : (pictureSized ? pending_ : damage).rects()) {
      const int left = pictureSized ? rect.left : rect.left / over;
      const int top = pictureSized ? rect.top : rect.top / over;
      const int right = pictureSized ? rect.right : (rect.right + over - 1) / over;
      const int bottom = pictureSized ? rect.bottom : (rect.bottom + over - 1) / over;
      wl_surface_damage(surface_, left, top, right - left, bottom - top);
    }
  }
  static const wl_callback_listener frameListener = {.done = OnFrameDone};
  frameCallback_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frameCallback_, &frameListener, this);
  wl_surface_commit(surface_);
  attached_ = true;
  pending_.Clear();
  connection_->Flush();
  // A buffer of the image's own size holds the whole picture now; from here on the
  // picture lives there alone, and the image's own memory goes.
  if (!imageBuffer_ && buffer.width() == clientWidth_ && buffer.height() == clientHeight_) {
    const raster::PixelBuffer pixels = buffer.Pixels();
    lastImage_->UseBuffer(static_cast<std::uint32_t*>(pixels.data),
                          pixels.bytesPerRow / static_cast<int>(BytesPerPixel));
    imageBuffer_ = chosen;
  }
  return bytes;
}

std::optional<int> TopLevelWindow::FreeBuffer() {
  std::optional<int> chosen = ledger_.ChooseFree();
  if (!chosen && ledger_.count() < BufferLedger::MostBuffers) {
    std::unique_ptr<ShmBuffer> buffer =
        ShmBuffer::Create(connection_->shm(), raster::DeviceLength(clientWidth_, scale_),
                          raster::DeviceLength(clientHeight_, scale_),
                          [this](ShmBuffer& released) { BufferReleased(released); });
    if (!buffer) return std::nullopt;
    buffers_.push_back(std::move(buffer));
    chosen = ledger_.Add();
  }
  if (!chosen) {
    // The compositor holds every buffer: wait for it to let go of one.
    connection_->DispatchUntilDone([this] { return ledger_.ChooseFree().has_value(); },
                                   ReleaseTimeoutNs);
    chosen = ledger_.ChooseFree();
    if (!chosen || buffersScale_ != scale_) return std::nullopt;
  }
  return chosen;
}

bool TopLevelWindow::MoveImageToFreeBuffer() {
  const std::optional<int> free = FreeBuffer();
  if (!free || !imageBuffer_) {
    LeaveBuffers();
    return false;
  }
  // The buffer shown holds the whole picture; the free one is given what it lacks of it.
  // Reading a held buffer is allowed, writing it never.
  const raster::PixelBuffer shown = buffers_[static_cast<std::size_t>(*imageBuffer_)]->Pixels();
  const raster::Image from{static_cast<std::uint32_t*>(shown.data), clientWidth_, clientHeight_,
                           shown.bytesPerRow / static_cast<int>(BytesPerPixel), shown.format};
  ShmBuffer& target = *buffers_[static_cast<std::size_t>(*free)];
  const raster::PixelArea& lacks = ledger_.Lacks(*free);
  raster::ScaledCopyArea(from, lacks, conversion_, target.Pixels(), raster::Scale{});
  movedBytes_ += lacks.Pixels() * BytesPerPixel;
  ledger_.CaughtUp(*free);
  const raster::PixelBuffer pixels = target.Pixels();
  lastImage_->UseBuffer(static_cast<std::uint32_t*>(pixels.data),
                        pixels.bytesPerRow / static_cast<int>(BytesPerPixel));
  imageBuffer_ = *free;
  return true;
}

void TopLevelWindow::LeaveBuffers() {
  if (!imageBuffer_) return;
  imageBuffer_.reset();
  if (lastImageLifetime_.expired()) return;
  if (!lastImage_->TakeOwnMemory()) {
    connection_->EndForLostConnection("no memory for the window's picture");
  }
}

void TopLevelWindow::MakeWritable(WindowImage& image) {
  if (&image != lastImage_ || lastImageLifetime_.expired() || !imageBuffer_) return;
  if (ledger_.Held(*imageBuffer_)) MoveImageToFreeBuffer();
}

void TopLevelWindow::RetireBuffers() {
  for (int i = 0; i < ledger_.count(); ++i) {
    std::unique_ptr<ShmBuffer>& buffer = buffers_[static_cast<std::size_t>(i)];
    if (ledger_.Held(i)) retired_.push_back(std::move(buffer));
  }
  buffers_.clear();
  ledger_.Clear();
}

void TopLevelWindow::BufferReleased(ShmBuffer& released) {
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    if (buffers_[i].get() == &released) {
      ledger_.Release(static_cast<int>(i));
      return;
    }
  }
  // A retired buffer goes once the compositor has let go of it, though not from within its
  // own release: it is put aside until the window next settles.
  for (std::unique_ptr<ShmBuffer>& buffer : retired_) {
    if (buffer.get() == &released) released_.push_back(std::move(buffer));
  }
  std::erase(retired_, nullptr);
}

void TopLevelWindow::Settle() {
  released_.clear();
  if (scaleDirty_) {
    scaleDirty_ = false;
    const raster::Scale before = scale_;
    const int bufferScaleBefore = bufferScale_;
    if (ChooseScales()) ApplyWindowSize();
    if (!(scale_ == before) || bufferScale_ != bufferScaleBefore) {
      // The picture on the screen is at the old scale: it goes again at the new one.
      if (attached_) pending_ = raster::PixelArea::Whole(clientWidth_, clientHeight_);
    }
  }
  if (!pending_.empty() || (configured_ && !attached_ && lastImage_)) CommitPending();
}

void TopLevelWindow::OutputGone(wl_output* output) {
  std::erase(entered_, output);
  scaleDirty_ = true;
}

void TopLevelWindow::Configured() {
  configured_ = true;
  // The answer takes effect with the next commit; a window on the screen makes it now,
  // with the buffer it shows.
  if (attached_) wl_surface_commit(surface_);
}

void TopLevelWindow::OnEnter(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<TopLevelWindow*>(data);
  self->entered_.push_back(output);
  self->scaleDirty_ = true;
}

void TopLevelWindow::OnLeave(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<TopLevelWindow*>(data);
  std::erase(self->entered_, output);
  self->scaleDirty_ = true;
}

void TopLevelWindow::OnFrameDone(void* data, wl_callback* callback, std::uint32_t) {
  auto* self = static_cast<TopLevelWindow*>(data);
  wl_callback_destroy(callback);
  self->frameCallback_ = nullptr;
}

void TopLevelWindow::OnPreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale120) {
  auto* self = static_cast<TopLevelWindow*>(data);
  self->preferred120_ = static_cast<int>(scale120);
  self->scaleDirty_ = true;
}

void TopLevelWindow::OnSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  // Whatever size the compositor asked for, the window stays at its own: the answer is
  // the same buffer of the same size.
  xdg_surface_ack_configure(surface, serial);
  auto* self = static_cast<TopLevelWindow*>(data);
  self->Configured();
  // After the answer (and its commit, for a window on the screen), a state granted goes
  // back (see OnToplevelConfigure).
  if (self->toplevel_ && self->handBackMaximized_) xdg_toplevel_unset_maximized(self->toplevel_);
  if (self->toplevel_ && self->handBackFullScreen_) xdg_toplevel_unset_fullscreen(self->toplevel_);
  self->handBackMaximized_ = false;
  self->handBackFullScreen_ = false;
}

void TopLevelWindow::OnToplevelConfigure(void* data, xdg_toplevel*, std::int32_t, std::int32_t,
                                         wl_array* states) {
  // The size asked for is not taken (see OnSurfaceConfigure). A maximised or full-screen
  // state that the compositor granted someone's request for is handed back once the
  // configure is answered: kwin, handed full screen back before that, takes the place full
  // screen gave the window for the one to return to, and leaves it in the output's corner.
  auto* self = static_cast<TopLevelWindow*>(data);
  self->handBackMaximized_ = false;
  self->handBackFullScreen_ = false;
  const auto* state = static_cast<const std::uint32_t*>(states->data);
  for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
    self->handBackMaximized_ = self->handBackMaximized_ || state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED;
    self->handBackFullScreen_ =
        self->handBackFullScreen_ || state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN;
  }
}

void TopLevelWindow::OnToplevelClose(void* data, xdg_toplevel*) {
  auto* self = static_cast<TopLevelWindow*>(data);
  self->connection_->Queue(self, NativeEvent{NativeEventKind::CloseRequested});
}

void TopLevelWindow::OnDecoratedConfigure(libdecor_frame* frame,
                                          libdecor_configuration* configuration, void* data) {
  auto* self = static_cast<TopLevelWindow*>(data);
  // The frame library answers the configure with the window's one size, and hands back a
  // maximised or full-screen state (its maximise box, someone else's request).
  libdecor_window_state granted = LIBDECOR_WINDOW_STATE_NONE;
  if (libdecor_configuration_get_window_state(configuration, &granted)) {
    if (granted & LIBDECOR_WINDOW_STATE_MAXIMIZED) libdecor_frame_unset_maximized(frame);
    if (granted & LIBDECOR_WINDOW_STATE_FULLSCREEN) libdecor_frame_unset_fullscreen(frame);
  }
  libdecor_state* state = libdecor_state_new(self->windowWidth_, self->windowHeight_);
  libdecor_frame_commit(frame, state, configuration);
  libdecor_state_free(state);
  self->Configured();
}

void TopLevelWindow::OnDecoratedClose(libdecor_frame*, void* data) {
  auto* self = static_cast<TopLevelWindow*>(data);
  self->connection_->Queue(self, NativeEvent{NativeEventKind::CloseRequested});
}

void TopLevelWindow::OnDecoratedCommit(libdecor_frame*, void* data) {
  wl_surface_commit(static_cast<TopLevelWindow*>(data)->surface_);
}

}  // namespace platform::display::wayland
