// The connection to the Wayland compositor: the globals the backend binds (the shell, the
// shared memory, the optional protocols), the outputs and their scales, the keyboard, the
// live windows, and the events that wait for the platform's next poll. Reading and
// dispatching what the compositor sends happens here, and so does the end of the process
// when the connection breaks.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/portable/clock/clock.h"
#include "platform/portable/display/display_backend.h"
#include "platform/portable/display/wayland/keyboard.h"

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

  // The scale of an output (1 for one the connection does not know), and those of all.
  int OutputScale(wl_output* output) const;
  std::vector<int> OutputScales() const;
  // The first output's size in logical pixels; empty when there is none.
  raster::PixelRect FirstOutputArea() const;
  // Every output, and the size of one in logical pixels (empty for one the connection
  // does not know, or whose mode it has not been told).
  std::vector<wl_output*> Outputs() const;
  raster::PixelRect OutputArea(wl_output* output) const;

  // Reads and dispatches whatever the compositor has sent, without waiting; then lets each
  // window finish what the events asked of it (a present held back for a frame, a picture
  // at a new scale).
  void DispatchArrived();
  // The same, again whenever something arrives, until `clock` reads `deadlineNs`.
  void DispatchUntil(Clock& clock, std::int64_t deadlineNs);
  // Reads and dispatches what arrives until `done` says so or `timeoutNs` of the real
  // clock have passed, without the windows' settling. False on the timeout.
  bool DispatchUntilDone(const std::function<bool()>& done, std::int64_t timeoutNs);
  // Sends what is waiting to be sent.
  void Flush();

  // Events for the platform's next poll.
  void Queue(TopLevelWindow* window, const NativeEvent& event);
  // Hands the sink the events queued by now, in order.
  void HandOut(EventSink& sink);

  void AddWindow(wl_surface* surface, TopLevelWindow* window);
  void RemoveWindow(wl_surface* surface);
  TopLevelWindow* FindWindow(wl_surface* surface) const;
  // The window that a surface the compositor focuses stands for: the window's own, or one
  // of the frame library's surfaces of its frame, which count as the window.
  TopLevelWindow* WindowOfSurface(wl_surface* surface) const;

  // The connection broke or the compositor reported a protocol error (or `reason` says
  // what else made the window impossible to keep): one line, status 1.
  [[noreturn]] void EndForLostConnection(std::string_view reason = {});

 private:
  struct Output {
    Connection* connection = nullptr;
    wl_output* output = nullptr;
    std::uint32_t name = 0;
    int scale = 1;
    int width = 0;  // of its current mode, in device pixels
    int height = 0;
  };

  Connection(wl_display* display, std::string name);
  // Asks for the globals and waits for them to be told. False if the connection broke.
  bool LearnGlobals();
  void SettleWindows();
  // Dispatches what is queued until the connection may be read, and sends what waits.
  void PrepareRead();
  // Reads what has arrived, after PrepareRead.
  void ReadPrepared();
  void OutputChanged();

  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void OnGlobalRemoved(void* data, wl_registry* registry, std::uint32_t name);
  static void OnSeatCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void OnKeymap(void* data, wl_keyboard* keyboard, std::uint32_t format, int descriptor,
                       std::uint32_t size);
  static void OnKeyboardEnter(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                              wl_surface* surface, wl_array* keys);
  static void OnKeyboardLeave(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                              wl_surface* surface);
  static void OnKey(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                    std::uint32_t key, std::uint32_t state);
  static void OnModifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                          std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                          std::uint32_t group);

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
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboardDevice_ = nullptr;
  libdecor* decorations_ = nullptr;
  std::vector<std::unique_ptr<Output>> outputs_;
  Keyboard keyboard_;
  wl_surface* keyboardFocus_ = nullptr;
  std::unordered_map<wl_surface*, TopLevelWindow*> windows_;
  struct QueuedEvent {
    TopLevelWindow* window;
    NativeEvent event;
  };
  std::deque<QueuedEvent> queued_;
  // The last sleep watched the connection to its end with nothing arriving, and no poll
  // has read it since.
  bool quietSinceSleep_ = false;
};

}  // namespace platform::display::wayland
