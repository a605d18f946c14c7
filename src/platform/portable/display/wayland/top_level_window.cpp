#include "platform/portable/display/wayland/top_level_window.h"

#include <fractional-scale-v1-client.h>
#include <libdecor.h>
#include <viewporter-client.h>
#include <xdg-activation-v1-client.h>
#include <xdg-decoration-unstable-v1-client.h>
#include <xdg-shell-client.h>

#include <algorithm>
#include <cstdlib>

#include "platform/portable/display/wayland/screen_scale.h"

namespace platform::display::wayland {
namespace {

// The id that names the program to the desktop, the same as its menu entry's, so that
// docks show its icon.
constexpr const char* AppId = "org.quorvantel.Quorvantel";

// The compositor answers a new window with its first configure at once; the bound only
// keeps a stuck compositor from hanging the start.
constexpr std::int64_t ConfigureTimeoutNs = 2'000'000'000;
}  // namespace

std::unique_ptr<TopLevelWindow> TopLevelWindow::Create(std::shared_ptr<Connection> connection,
                                                       const std::string& caption, int clientWidth,
                                                       int clientHeight, std::string* error) {
  std::unique_ptr<TopLevelWindow> window(
      new TopLevelWindow(std::move(connection), clientWidth, clientHeight));
  Connection& display = *window->connection_;
  window->surface_ = wl_compositor_create_surface(display.compositor());
#if defined(WL_SURFACE_PREFERRED_BUFFER_SCALE_SINCE_VERSION)
  static const wl_surface_listener surfaceListener = {
      .enter = OnEnter,
      .leave = OnLeave,
      .preferred_buffer_scale = OnPreferredBufferScale,
      .preferred_buffer_transform = [](void*, wl_surface*, std::uint32_t) {},
  };
#else
  static const wl_surface_listener surfaceListener = {.enter = OnEnter, .leave = OnLeave};
#endif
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
  connection_->loop().DispatchUntilDone([this] { return configured_; }, ConfigureTimeoutNs);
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

raster::Scale TopLevelWindow::ChosenScale() const {
  std::vector<int> entered;
  for (wl_output* output : entered_) entered.push_back(connection_->outputs().Scale(output));
  return ChooseScale(preferred120_, viewport_ != nullptr, preferredWhole_, entered,
                     connection_->outputs().Scales());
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
  const std::vector<wl_output*> considered =
      entered_.empty() ? connection_->outputs().All() : entered_;
  std::optional<raster::PixelRect> smallest;
  for (wl_output* output : considered) {
    if (connection_->outputs().Scale(output) != scale) continue;
    const raster::PixelRect area = connection_->outputs().Area(output);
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
  if (!pending_.empty() || (configured_ && !attached_ && last_.image())) CommitPending();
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

#if defined(WL_SURFACE_PREFERRED_BUFFER_SCALE_SINCE_VERSION)
void TopLevelWindow::OnPreferredBufferScale(void* data, wl_surface*, std::int32_t factor) {
  auto* self = static_cast<TopLevelWindow*>(data);
  self->preferredWhole_ = factor;
  self->scaleDirty_ = true;
}
#endif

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
  self->connection_->loop().Queue(self, NativeEvent{NativeEventKind::CloseRequested});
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
  self->connection_->loop().Queue(self, NativeEvent{NativeEventKind::CloseRequested});
}

void TopLevelWindow::OnDecoratedCommit(libdecor_frame*, void* data) {
  wl_surface_commit(static_cast<TopLevelWindow*>(data)->surface_);
}

}  // namespace platform::display::wayland
