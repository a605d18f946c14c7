#include "platform/portable/display/wayland/connection.h"

#include <fractional-scale-v1-client.h>
#include <libdecor.h>
#include <viewporter-client.h>
#include <xdg-activation-v1-client.h>
#include <xdg-decoration-unstable-v1-client.h>
#include <xdg-shell-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/portable/display/lost_display.h"
#include "platform/portable/display/wayland/top_level_window.h"

namespace platform::display::wayland {
namespace {

// The versions the backend speaks of each global; a compositor that offers less is spoken
// to at its own version. wl_compositor 4 brings damage in buffer pixels, and 6, where the
// headers know it, the surface's preferred buffer scale.
#if defined(WL_SURFACE_PREFERRED_BUFFER_SCALE_SINCE_VERSION)
constexpr std::uint32_t CompositorVersion = 6;
#else
constexpr std::uint32_t CompositorVersion = 4;
#endif
constexpr std::uint32_t WmBaseVersion = 3;

// The frame library knows of one display at a time, and so does its error report.
Connection* decoratedConnection = nullptr;

void Ping(void*, xdg_wm_base* base, std::uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener WmBaseListener = {.ping = Ping};

void OnDecorationsError(libdecor*, libdecor_error, const char* message) {
  // The frame library cannot go on with the compositor (it lacks what the library
  // needs, or it sent what the library cannot take): the window cannot be kept.
  const std::string reason = std::string("the frame library: ") + (message ? message : "");
  if (decoratedConnection) decoratedConnection->EndForLostConnection(reason);
  EndForLostDisplay("the Wayland display, as " + reason);
}
libdecor_interface DecorationsInterface = {.error = OnDecorationsError,
                                           .reserved0 = nullptr,
                                           .reserved1 = nullptr,
                                           .reserved2 = nullptr,
                                           .reserved3 = nullptr,
                                           .reserved4 = nullptr,
                                           .reserved5 = nullptr,
                                           .reserved6 = nullptr,
                                           .reserved7 = nullptr,
                                           .reserved8 = nullptr,
                                           .reserved9 = nullptr};

// What libwayland last had to say (a protocol error's text, say). It would print it on
// stderr beside the program's own line; it goes into that line instead.
std::string lastLibraryMessage;

void KeepLibraryMessage(const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  lastLibraryMessage = text;
  while (!lastLibraryMessage.empty() && lastLibraryMessage.back() == '\n') {
    lastLibraryMessage.pop_back();
  }
}

}  // namespace

std::shared_ptr<Connection> Connection::Open(std::string* error) {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) {
    *error = "cannot open Wayland display \"\": WAYLAND_DISPLAY is not set";
    return nullptr;
  }
  wl_log_set_handler_client(KeepLibraryMessage);
  wl_display* display = wl_display_connect(name);
  if (!display) {
    *error = std::string("cannot open Wayland display \"") + name +
             "\": no compositor answers there (" + std::strerror(errno) + ")";
    return nullptr;
  }
  std::shared_ptr<Connection> connection(new Connection(display, name));
  const std::string cannotUse = std::string("cannot use Wayland display \"") + name + "\": ";
  if (!connection->LearnGlobals()) {
    *error = cannotUse + "the compositor closed the connection while telling its globals";
    return nullptr;
  }
  const char* lacking = !connection->compositor_ ? "wl_compositor"
                        : !connection->shm_      ? "wl_shm"
                        : !connection->wmBase_   ? "xdg_wm_base"
                                                 : nullptr;
  if (lacking) {
    *error = cannotUse + "the compositor offers no " + lacking;
    return nullptr;
  }
  // A compositor that draws no frames itself (mutter, weston) gets one drawn by the frame
  // library, which finds the same globals on its own.
  if (!connection->decorationManager_) {
    decoratedConnection = connection.get();
    connection->decorations_ = libdecor_new(display, &DecorationsInterface);
  }
  return connection;
}

Connection::Connection(wl_display* display, std::string name)
    : display_(display),
      name_(std::move(name)),
      outputs_(std::make_unique<Outputs>([this] { OutputsChanged(); })) {}

Connection::~Connection() {
  windows_.clear();
  if (decorations_) libdecor_unref(decorations_);
  if (decoratedConnection == this) decoratedConnection = nullptr;
  seat_.reset();
  outputs_.reset();
  if (activation_) xdg_activation_v1_destroy(activation_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (fractionalScale_) wp_fractional_scale_manager_v1_destroy(fractionalScale_);
  if (decorationManager_) zxdg_decoration_manager_v1_destroy(decorationManager_);
  if (wmBase_) xdg_wm_base_destroy(wmBase_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

bool Connection::LearnGlobals() {
  static const wl_registry_listener listener = {.global = OnGlobal,
                                                .global_remove = OnGlobalRemoved};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  // The first round trip tells the globals; the second what the bound ones tell at once
  // (the outputs' scales and modes, the seat's keyboard).
  return wl_display_roundtrip(display_) >= 0 && wl_display_roundtrip(display_) >= 0;
}

void Connection::OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                          const char* interface, std::uint32_t version) {
  auto* self = static_cast<Connection*>(data);
  const auto bind = [&](const wl_interface* kind, std::uint32_t spoken) {
    return wl_registry_bind(registry, name, kind, std::min(version, spoken));
  };
  const std::string_view offered = interface;
  if (offered == wl_compositor_interface.name && !self->compositor_) {
    self->compositorVersion_ = std::min(version, CompositorVersion);
    self->compositor_ = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, self->compositorVersion_));
  } else if (offered == wl_shm_interface.name && !self->shm_) {
    self->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (offered == xdg_wm_base_interface.name && !self->wmBase_) {
    self->wmBase_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, WmBaseVersion));
    xdg_wm_base_add_listener(self->wmBase_, &WmBaseListener, self);
  } else if (offered == zxdg_decoration_manager_v1_interface.name && !self->decorationManager_) {
    self->decorationManager_ =
        static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
  } else if (offered == wp_fractional_scale_manager_v1_interface.name && !self->fractionalScale_) {
    self->fractionalScale_ = static_cast<wp_fractional_scale_manager_v1*>(
        bind(&wp_fractional_scale_manager_v1_interface, 1));
  } else if (offered == wp_viewporter_interface.name && !self->viewporter_) {
    self->viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
  } else if (offered == xdg_activation_v1_interface.name && !self->activation_) {
    self->activation_ = static_cast<xdg_activation_v1*>(bind(&xdg_activation_v1_interface, 1));
  } else if (offered == wl_seat_interface.name && !self->seat_) {
    self->seat_ = std::make_unique<Seat>(*self, registry, name, version);
  } else if (offered == wl_output_interface.name) {
    self->outputs_->Bind(registry, name, version);
  }
}

void Connection::OnGlobalRemoved(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<Connection*>(data);
  wl_output* gone = self->outputs_->Find(name);
  if (!gone) return;
  for (const auto& [surface, window] : self->windows_) window->OutputGone(gone);
  self->outputs_->Forget(gone);
}

void Connection::OutputsChanged() {
  for (const auto& [surface, window] : windows_) window->OutputsChanged();
}

void Connection::Flush() {
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) EndForLostConnection();
}

void Connection::SettleWindows() {
  for (const auto& [surface, window] : windows_) window->Settle();
}

void Connection::AddWindow(wl_surface* surface, TopLevelWindow* window) {
  windows_[surface] = window;
}

void Connection::RemoveWindow(wl_surface* surface) {
  const auto found = windows_.find(surface);
  if (found == windows_.end()) return;
  TopLevelWindow* window = found->second;
  windows_.erase(found);
  if (seat_) seat_->ForgetSurface(surface);
  loop_.Forget(window);
}

TopLevelWindow* Connection::WindowOfSurface(wl_surface* surface) const {
  if (!surface) return nullptr;
  if (const auto found = windows_.find(surface); found != windows_.end()) return found->second;
  // Every other surface of this client that the compositor can focus is one that the frame
  // library made for a window's frame (its caption bar and borders, subsurfaces of the
  // window's surface): a click on the caption gives it the keyboard. libdecor does not say
  // whose frame a surface of its own belongs to, and the program has one top-level window,
  // which it is then.
  if (windows_.size() == 1) return windows_.begin()->second;
  return nullptr;
}

void Connection::EndForLostConnection(std::string_view reason) {
  std::string display = "the Wayland display \"" + name_ + '"';
  if (!reason.empty()) {
    display += ", as ";
    display += reason;
  } else if (wl_display_get_error(display_) == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
    display += " after a protocol error";
    if (!lastLibraryMessage.empty()) {
      display += ": " + lastLibraryMessage;
    } else {
      display += " (" + std::to_string(code) + " of " +
                 (interface ? interface->name : "an object") + " " + std::to_string(id) + ")";
    }
  }
  EndForLostDisplay(display);
}

}  // namespace platform::display::wayland
