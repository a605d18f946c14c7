// The connection to the Wayland compositor and its globals: the registry, the globals the
// backend binds (the shell, the shared memory, the optional protocols, the outputs and the
// seat, each kept in its own file's part), the live windows by their surfaces, and the one
// failure line that ends the process when the connection breaks.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/portable/display/wayland/event_loop.h"
#include "platform/portable/display/wayland/keyboard.h"
#include "platform/portable/display/wayland/outputs.h"

struct libdecor;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;
struct xdg_activation_v1;

namespace platform::display::wayland {

class TopLevelWindow;

class Connection {
 public:
  // Connects to the compositor named by $WAYLAND_DISPLAY and binds what the backend needs.
  // On failure returns nullptr and sets *error to one line naming the display and the
  // reason.
  static std::shared_ptr<Connection> Open(std::string* error);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  std::uint32_t compositorVersion() const { return compositorVersion_; }
  wl_shm* shm() const { return shm_; }
  xdg_wm_base* wmBase() const { return wmBase_; }
  zxdg_decoration_manager_v1* decorationManager() const { return decorationManager_; }
  wp_fractional_scale_manager_v1* fractionalScaleManager() const { return fractionalScale_; }
  wp_viewporter* viewporter() const { return viewporter_; }
  xdg_activation_v1* activation() const { return activation_; }
  // The frame library, when the compositor draws no frames itself; nullptr otherwise.
  libdecor* decorations() const { return decorations_; }

  // The outputs as the compositor has told of them.
  const Outputs& outputs() const { return *outputs_; }
  // The loop that reads the connection, and the events waiting for the platform's poll.
  EventLoop& loop() { return loop_; }
  // Sends what is waiting to be sent.
  void Flush();

  void AddWindow(wl_surface* surface, TopLevelWindow* window);
  void RemoveWindow(wl_surface* surface);
  // The window that a surface the compositor focuses stands for: the window's own, or one
  // of the frame library's surfaces of its frame, which count as the window.
  TopLevelWindow* WindowOfSurface(wl_surface* surface) const;

  // The connection broke or the compositor reported a protocol error (or `reason` says
  // what else made the window impossible to keep): one line, status 1.
  [[noreturn]] void EndForLostConnection(std::string_view reason = {});

  // After the connection has dispatched events: each window finishes what they asked of
  // it. Settling never adds or removes a window (the events it may dispatch meanwhile only
  // queue what the platform is to hear), so the table is walked as it is.
  void SettleWindows();

 private:
  Connection(wl_display* display, std::string name);
  // Asks for the globals and waits for them to be told. False if the connection broke.
  bool LearnGlobals();
  void OutputsChanged();

  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void OnGlobalRemoved(void* data, wl_registry* registry, std::uint32_t name);

  wl_display* display_;
  std::string name_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  std::uint32_t compositorVersion_ = 0;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  zxdg_decoration_manager_v1* decorationManager_ = nullptr;
  wp_fractional_scale_manager_v1* fractionalScale_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  xdg_activation_v1* activation_ = nullptr;
  libdecor* decorations_ = nullptr;
  // Made and destroyed with the connection's other objects, before it is closed.
  std::unique_ptr<Outputs> outputs_;
  std::unique_ptr<Seat> seat_;
  EventLoop loop_{*this};
  std::unordered_map<wl_surface*, TopLevelWindow*> windows_;
};

}  // namespace platform::display::wayland
