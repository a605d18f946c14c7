#include "platform/portable/display/wayland/connection.h"

#include <fractional-scale-v1-client.h>
#include <libdecor.h>
#include <poll.h>
#include <unistd.h>
#include <viewporter-client.h>
#include <xdg-activation-v1-client.h>
#include <xdg-decoration-unstable-v1-client.h>
#include <xdg-shell-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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
// to at its own version. wl_compositor 4 brings damage in buffer pixels, wl_output 2 the
// output's scale, wl_seat 4 the keyboard's repeat information (which the program ignores).
constexpr std::uint32_t CompositorVersion = 4;
constexpr std::uint32_t OutputVersion = 2;
constexpr std::uint32_t SeatVersion = 4;
constexpr std::uint32_t WmBaseVersion = 3;

// The frame library knows of one display at a time, and so does its error report.
Connection* decoratedConnection = nullptr;

std::uint32_t Version(std::uint32_t offered, std::uint32_t spoken) {
  return std::min(offered, spoken);
}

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
libdecor_interface DecorationsInterface = {
    .error = OnDecorationsError,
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

void OnSeatName(void*, wl_seat*, const char*) {}
void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

void OnOutputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t, const char*, const char*, std::int32_t) {}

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
    : display_(display), name_(std::move(name)) {}

Connection::~Connection() {
  windows_.clear();
  if (decorations_) libdecor_unref(decorations_);
  if (decoratedConnection == this) decoratedConnection = nullptr;
  if (keyboardDevice_) wl_keyboard_destroy(keyboardDevice_);
  if (seat_) wl_seat_destroy(seat_);
  for (const std::unique_ptr<Output>& output : outputs_) wl_output_destroy(output->output);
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
    return wl_registry_bind(registry, name, kind, Version(version, spoken));
  };
  const std::string_view offered = interface;
  if (offered == wl_compositor_interface.name && !self->compositor_) {
    self->compositorVersion_ = Version(version, CompositorVersion);
    self->compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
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
    static const wl_seat_listener seatListener = {.capabilities = OnSeatCapabilities,
                                                  .name = OnSeatName};
    self->seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, SeatVersion));
    wl_seat_add_listener(self->seat_, &seatListener, self);
  } else if (offered == wl_output_interface.name) {
    static const wl_output_listener outputListener = {
        .geometry = OnOutputGeometry,
        .mode =
            [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
               std::int32_t) {
              auto* output = static_cast<Output*>(data);
              if (flags & WL_OUTPUT_MODE_CURRENT) {
                output->width = width;
                output->height = height;
              }
            },
        // Everything about the output has been told: its windows may take another scale.
        .done = [](void* data,
                   wl_output*) { static_cast<Output*>(data)->connection->OutputChanged(); },
        .scale =
            [](void* data, wl_output*, std::int32_t factor) {
              static_cast<Output*>(data)->scale = std::max(1, factor);
            },
        .name = nullptr,
        .description = nullptr,
    };
    auto output = std::make_unique<Output>();
    output->connection = self;
    output->name = name;
    output->output = static_cast<wl_output*>(bind(&wl_output_interface, OutputVersion));
    wl_output_add_listener(output->output, &outputListener, output.get());
    self->outputs_.push_back(std::move(output));
    self->OutputChanged();
  }
}

void Connection::OnGlobalRemoved(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<Connection*>(data);
  const auto gone = std::find_if(self->outputs_.begin(), self->outputs_.end(),
                                 [name](const auto& output) { return output->name == name; });
  if (gone == self->outputs_.end()) return;
  wl_output* output = (*gone)->output;
  for (const auto& [surface, window] : self->windows_) window->OutputGone(output);
  wl_output_destroy(output);
  self->outputs_.erase(gone);
  self->OutputChanged();
}

void Connection::OutputChanged() {
  for (const auto& [surface, window] : windows_) window->OutputsChanged();
}

int Connection::OutputScale(wl_output* output) const {
  for (const std::unique_ptr<Output>& known : outputs_) {
    if (known->output == output) return known->scale;
  }
  return 1;
}

std::vector<int> Connection::OutputScales() const {
  std::vector<int> scales;
  for (const std::unique_ptr<Output>& output : outputs_) scales.push_back(output->scale);
  return scales;
}

raster::PixelRect Connection::FirstOutputArea() const {
  if (outputs_.empty()) return raster::PixelRect{0, 0, 0, 0};
  const Output& first = *outputs_.front();
  return raster::PixelRect{0, 0, first.width / first.scale, first.height / first.scale};
}

std::vector<wl_output*> Connection::Outputs() const {
  std::vector<wl_output*> all;
  for (const std::unique_ptr<Output>& output : outputs_) all.push_back(output->output);
  return all;
}

raster::PixelRect Connection::OutputArea(wl_output* output) const {
  for (const std::unique_ptr<Output>& known : outputs_) {
    if (known->output == output) {
      return raster::PixelRect{0, 0, known->width / known->scale, known->height / known->scale};
    }
  }
  return raster::PixelRect{0, 0, 0, 0};
}

void Connection::OnSeatCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto* self = static_cast<Connection*>(data);
  const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (hasKeyboard && !self->keyboardDevice_) {
    static const wl_keyboard_listener listener = {.keymap = OnKeymap,
                                                  .enter = OnKeyboardEnter,
                                                  .leave = OnKeyboardLeave,
                                                  .key = OnKey,
                                                  .modifiers = OnModifiers,
                                                  .repeat_info = OnRepeatInfo};
    self->keyboardDevice_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(self->keyboardDevice_, &listener, self);
  } else if (!hasKeyboard && self->keyboardDevice_) {
    wl_keyboard_destroy(self->keyboardDevice_);
    self->keyboardDevice_ = nullptr;
    self->keyboardFocus_ = nullptr;
  }
}

void Connection::OnKeymap(void* data, wl_keyboard*, std::uint32_t format, int descriptor,
                          std::uint32_t size) {
  auto* self = static_cast<Connection*>(data);
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(descriptor);
    return;
  }
  self->keyboard_.UseKeymap(descriptor, size);
}

void Connection::OnKeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface,
                                 wl_array*) {
  auto* self = static_cast<Connection*>(data);
  self->keyboardFocus_ = surface;
  if (TopLevelWindow* window = self->WindowOfSurface(surface)) {
    self->Queue(window, NativeEvent{NativeEventKind::FocusGained});
  }
}

void Connection::OnKeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
  auto* self = static_cast<Connection*>(data);
  if (self->keyboardFocus_ == surface) self->keyboardFocus_ = nullptr;
  if (TopLevelWindow* window = self->WindowOfSurface(surface)) {
    self->Queue(window, NativeEvent{NativeEventKind::FocusLost});
  }
}

void Connection::OnKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                       std::uint32_t state) {
  auto* self = static_cast<Connection*>(data);
  TopLevelWindow* window = self->WindowOfSurface(self->keyboardFocus_);
  if (!window) return;
  const bool pressed = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  if (std::optional<NativeEvent> event = self->keyboard_.Translate(key, pressed)) {
    self->Queue(window, *event);
  }
}

void Connection::OnModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                             std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  static_cast<Connection*>(data)->keyboard_.UpdateModifiers(depressed, latched, locked, group);
}

void Connection::DispatchArrived() {
  // A sleep that watched the connection to its end with nothing arriving leaves nothing to
  // read: what is queued already is dispatched, and the poll costs no system call. What
  // arrives in between is read by the next sleep, a millisecond later at most.
  if (quietSinceSleep_) {
    quietSinceSleep_ = false;
    if (wl_display_dispatch_pending(display_) < 0) EndForLostConnection();
    SettleWindows();
    return;
  }
  PrepareRead();
  pollfd watched{wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&watched, 1, 0) > 0) {
    ReadPrepared();
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) EndForLostConnection();
  SettleWindows();
}

void Connection::DispatchUntil(Clock& clock, std::int64_t deadlineNs) {
  quietSinceSleep_ = false;
  const int descriptor = wl_display_get_fd(display_);
  for (;;) {
    // The windows settle before the wait, outside the read: a present may itself wait
    // for the compositor.
    if (wl_display_dispatch_pending(display_) < 0) EndForLostConnection();
    SettleWindows();
    if (wl_display_prepare_read(display_) != 0) continue;
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display_);
      EndForLostConnection();
    }
    if (!clock.WaitForInputUntilNs(descriptor, deadlineNs)) {
      wl_display_cancel_read(display_);
      quietSinceSleep_ = true;
      return;
    }
    ReadPrepared();
  }
}

void Connection::PrepareRead() {
  // The frame library's events come on the same queue as the backend's own, so this one
  // reading serves both.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) EndForLostConnection();
  }
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    EndForLostConnection();
  }
}

void Connection::ReadPrepared() {
  // A hang-up reads as the end of the connection.
  if (wl_display_read_events(display_) < 0) EndForLostConnection();
}

bool Connection::DispatchUntilDone(const std::function<bool()>& done, std::int64_t timeoutNs) {
  quietSinceSleep_ = false;
  using SteadyClock = std::chrono::steady_clock;
  const SteadyClock::time_point deadline = SteadyClock::now() + std::chrono::nanoseconds(timeoutNs);
  const int descriptor = wl_display_get_fd(display_);
  for (;;) {
    PrepareRead();
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (done() || left.count() <= 0) {
      wl_display_cancel_read(display_);
      return done();
    }
    pollfd watched{descriptor, POLLIN, 0};
    if (poll(&watched, 1, static_cast<int>(left.count()) + 1) > 0) {
      ReadPrepared();
    } else {
      wl_display_cancel_read(display_);
    }
    if (wl_display_dispatch_pending(display_) < 0) EndForLostConnection();
  }
}

void Connection::Flush() {
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) EndForLostConnection();
}

void Connection::SettleWindows() {
  // Settling never adds or removes a window (the events it may dispatch meanwhile only
  // queue what the platform is to hear), so the table is walked as it is.
  for (const auto& [surface, window] : windows_) window->Settle();
}

void Connection::Queue(TopLevelWindow* window, const NativeEvent& event) {
  queued_.push_back(QueuedEvent{window, event});
}

void Connection::HandOut(EventSink& sink) {
  // Only what has been queued by now; the sink may destroy a window, whose events then go.
  for (std::size_t count = queued_.size(); count > 0 && !queued_.empty(); --count) {
    const QueuedEvent next = queued_.front();
    queued_.pop_front();
    sink.OnNativeEvent(*next.window, next.event);
  }
}

void Connection::AddWindow(wl_surface* surface, TopLevelWindow* window) {
  windows_[surface] = window;
}

void Connection::RemoveWindow(wl_surface* surface) {
  const auto found = windows_.find(surface);
  if (found == windows_.end()) return;
  TopLevelWindow* window = found->second;
  windows_.erase(found);
  if (keyboardFocus_ == surface) keyboardFocus_ = nullptr;
  std::erase_if(queued_, [window](const QueuedEvent& queued) { return queued.window == window; });
}

TopLevelWindow* Connection::FindWindow(wl_surface* surface) const {
  if (!surface) return nullptr;
  const auto found = windows_.find(surface);
  return found == windows_.end() ? nullptr : found->second;
}

TopLevelWindow* Connection::WindowOfSurface(wl_surface* surface) const {
  if (!surface) return nullptr;
  if (TopLevelWindow* window = FindWindow(surface)) return window;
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
